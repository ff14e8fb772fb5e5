/*
 * Checks and stores a source's settings, then calls the backend's hook, in that order, so an
 * override reading gain() or mute() sees the new value.
 */
#include "engine/audio/AudioSource.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine::Audio {

float AudioSource::checkedVolume(float volume, const char* what) {
    // NaN compares false with both bounds below, so it would pass through unclamped.
    if (std::isnan(volume)) {
        Log::warning(std::string(what) + ": volume is not a number, 0 used");
        return 0;
    }
    if (volume < 0 || volume > 1) {
        Log::warning(std::string(what) + ": volume " + std::to_string(volume) + " outside 0..1, clamped");
        return volume < 0 ? 0.0f : 1.0f;
    }
    return volume;
}

void AudioSource::setVolume(float volume) {
    volume_ = checkedVolume(volume, "AudioSource.setVolume");
    volumeChanged();
}

void AudioSource::setLevel(float level) {
    level_ = checkedVolume(level, "AudioSource.setLevel");
    volumeChanged();
}

void AudioSource::setMute(bool on) {
    // Unlike the two volume setters, an unchanged value does not reach the hook.
    if (mute_ == on) return;
    mute_ = on;
    muteChanged();
}

}  // namespace Engine::Audio
