/*
 * Reads, checks and stores the player's settings and carries them to the sound players and the
 * window. Nothing is cached: each getter goes to the store, so a change is seen by the next read,
 * and applyVolumes must run after a volume change for it to be heard. Volumes and full screen pass
 * through readInt, which replaces bad values by the default.
 */
#include "shell/PlayerSettings.hpp"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Log.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/services/Prefs.hpp"
#include "game/AimGuideView.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Utils::Log;

namespace {

std::string_view keyOf(PlayerSettings::Channel channel) {
    return channel == PlayerSettings::Channel::Music ? PlayerSettings::MUSIC_KEY : PlayerSettings::EFFECTS_KEY;
}

}  // namespace

int PlayerSettings::readInt(std::string_view key, int lo, int hi, int fallback, bool reportMissing) const {
    // Asked first, so that a missing key can be told from a bad value: only the latter is deleted.
    if (!prefs_->hasKey(key)) {
        if (reportMissing) {
            Log::message("Setting \"" + std::string(key) + "\" not stored yet; " + std::to_string(fallback) + " is taken");
        }
        return fallback;
    }
    // The sentinel comes back only for a text under the key, which the store
    // has logged already.
    const int v = prefs_->getInt(key, INT_MIN);
    if (v == INT_MIN) {
        prefs_->deleteKey(key);
        return fallback;
    }
    // A bad value is replaced, not clamped: a stored volume of 130 gives the default, and the next
    // read finds the key missing.
    if (v < lo || v > hi) {
        Log::warning("Setting \"" + std::string(key) + "\" holds " + std::to_string(v) + ", not a value from " +
                     std::to_string(lo) + " to " + std::to_string(hi) + "; " + std::to_string(fallback) +
                     " is taken and the stored value dropped");
        prefs_->deleteKey(key);
        return fallback;
    }
    return v;
}

int PlayerSettings::volume(Channel channel) const { return readInt(keyOf(channel), 0, VOLUME_MAX, DEFAULT_VOLUME); }

void PlayerSettings::setVolume(Channel channel, int volume) {
    // Clamping before storing keeps readInt from rejecting a volume written here.
    prefs_->setInt(keyOf(channel), std::clamp(volume, 0, VOLUME_MAX));
}

int PlayerSettings::stepVolume(Channel channel, int direction) {
    const int v = volume(channel);
    int next = v;
    // Integer division finds the grid: 55 gives 5 + 1, so 60, and 60 gives 70.
    if (direction > 0) next = (v / VOLUME_STEP + 1) * VOLUME_STEP;
    // Rounding up first makes the step down land on the next lower grid value: 55 gives 64 / 10 -
    // 1 = 5, so 50, and 60 gives 69 / 10 - 1 = 5, also 50. From 0 the result is -10, which the
    // clamp brings back to 0.
    if (direction < 0) next = ((v + VOLUME_STEP - 1) / VOLUME_STEP - 1) * VOLUME_STEP;
    next = std::clamp(next, 0, VOLUME_MAX);
    if (next != v) setVolume(channel, next);
    return next;
}

float PlayerSettings::gainOf(int volume) {
    // The cast comes before the division, since whole numbers would give 0 for everything below
    // 100. Volume 50 becomes 0.5 and is heard at gain 0.25.
    const float v = static_cast<float>(std::clamp(volume, 0, VOLUME_MAX)) / VOLUME_MAX;
    return v * v;
}

bool PlayerSettings::aimGuide() const {
    // Any value but 0 is on: the aim guide's own reading (which reports an
    // odd value itself when it reads it).
    return prefs_->getInt(AimGuideView::SETTING_KEY, 1) != 0;
}

void PlayerSettings::setAimGuide(bool on) { prefs_->setInt(AimGuideView::SETTING_KEY, on ? 1 : 0); }

bool PlayerSettings::fullscreen() const { return readInt(FULLSCREEN_KEY, 0, 1, 0) == 1; }

void PlayerSettings::setFullscreen(bool on) { prefs_->setInt(FULLSCREEN_KEY, on ? 1 : 0); }

void PlayerSettings::applyVolumes(Stage& stage) const {
    if (SoundBase* music = stage.Music.get()) music->audio().setLevel(gainOf(volume(Channel::Music)));
    if (SoundBase* effects = stage.Sound.get()) effects->audio().setLevel(gainOf(volume(Channel::Effects)));
}

bool PlayerSettings::switchFullscreen(Engine::Backend& backend, bool on) {
    // The backend is asked to switch only when its state differs. If it is already as wanted, the
    // choice is just stored; if the switch fails, the stored value stays as it was.
    if (backend.fullscreen() != on && !backend.setFullscreen(on)) {
        Log::message(std::string("Settings: no ") + (on ? "full screen" : "window") + " to switch to here");
        return false;
    }
    setFullscreen(on);
    return true;
}

void PlayerSettings::applyAtStart(Stage& stage) {
    Engine::Scene& scene = stage.node().scene();
    if (!scene.hasServices()) return;
    const Engine::Services& services = scene.services();
    PlayerSettings settings(services.prefs);
    // Read once with the missing keys reported, then applied.
    settings.readInt(MUSIC_KEY, 0, VOLUME_MAX, DEFAULT_VOLUME, true);
    settings.readInt(EFFECTS_KEY, 0, VOLUME_MAX, DEFAULT_VOLUME, true);
    const bool full = settings.readInt(FULLSCREEN_KEY, 0, 1, 0, true) == 1;
    // Reads both volumes again, this time quietly: missing keys were reported above and bad values
    // are already gone from the store.
    settings.applyVolumes(stage);
    // Only a stored "on" acts here, and a failure leaves it stored for the next start.
    if (full && !services.backend.fullscreen() && !services.backend.setFullscreen(true)) {
        Log::message("Settings: full screen is stored but there is no full screen here");
    }
}
