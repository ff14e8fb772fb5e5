#pragma once
// The player's own settings, kept in the settings store beside the rest:
// the music and effects volumes ("MusicVolume", "EffectsVolume": 0..100,
// 100 when never set), the aim guide ("AimGuide", the key the aim guide
// itself reads: 1 on, 0 off) and full screen ("Fullscreen": 1 on, 0 off,
// off when never set).
//
// Reading is defensive: a value out of range or of the wrong kind gives the
// default with one log line and is taken out of the store (so it is not
// reported again at every read); a missing key gives the default, said once
// in the log when the game starts (applyAtStart).
//
// The volumes are the listener's level on the stage's two players
// (AudioSource::setLevel), under the sound switch: the switch mutes a
// player whatever its level, and its level is back when the switch is.
// A volume v is heard at gain (v / 100)^2: loudness is heard on a roughly
// logarithmic scale, and with a straight line the lower half of the steps
// would all sound about as loud as the top.
//
// Full screen: a stored "on" makes the window full screen at start; a
// stored "off" leaves the window as the command line made it (--fullscreen
// holds for its run). A change from the settings window or F11 applies at
// once and is stored when the backend could make it.
#include <string_view>

namespace Engine {
class Backend;
class Prefs;
}  // namespace Engine
class Stage;

class PlayerSettings {
public:
    static constexpr std::string_view MUSIC_KEY = "MusicVolume";
    static constexpr std::string_view EFFECTS_KEY = "EffectsVolume";
    static constexpr std::string_view FULLSCREEN_KEY = "Fullscreen";
    static constexpr int VOLUME_MAX = 100;
    static constexpr int VOLUME_STEP = 10;
    static constexpr int DEFAULT_VOLUME = VOLUME_MAX;

    enum class Channel { Music, Effects };

    explicit PlayerSettings(Engine::Prefs& prefs) : prefs_(&prefs) {}

    int volume(Channel channel) const;
    // Clamped to 0..VOLUME_MAX and stored.
    void setVolume(Channel channel, int volume);
    // One step up (+1) or down (-1) from the stored volume, onto the steps'
    // grid (a hand-made 55 goes to 60 or 50), within 0..VOLUME_MAX; stored.
    int stepVolume(Channel channel, int direction);
    // The gain a volume is heard at.
    static float gainOf(int volume);

    bool aimGuide() const;
    void setAimGuide(bool on);

    bool fullscreen() const;
    void setFullscreen(bool on);

    // The stage's players take the stored volumes.
    void applyVolumes(Stage& stage) const;
    // Full screen as the window should be: on now, and stored, when the
    // backend can; false (nothing stored, one log line) when it cannot.
    bool switchFullscreen(Engine::Backend& backend, bool on);
    // At start: the volumes, and full screen when stored on; each missing
    // key said once in the log.
    static void applyAtStart(Stage& stage);

private:
    // The value under key when it is an integer in lo..hi; otherwise
    // fallback, with a log line and the bad value taken out, or (a missing
    // key) with a log line only when reportMissing.
    int readInt(std::string_view key, int lo, int hi, int fallback, bool reportMissing = false) const;

    Engine::Prefs* prefs_;
};
