#pragma once
// The audio output: SDL's audio device at 44100 Hz, 16-bit, stereo (the
// clips' own format, so they are mixed without conversion) and a small mixer
// of its own, 32 channels so effects overlap freely. (Not SDL_mixer: it
// would load some thirty decoder libraries, several megabytes of memory, to
// play sounds the game makes itself.)
//
// When no audio device can be opened the game runs muted: that is logged
// once, sources are still made and keep their settings, and every play is
// silently dropped.
//
// The device may be opened later than the output is made (opening it can
// take a while, and the first frame should not wait for it): until then
// plays are mixed as usual and sound from where they are when it opens.
//
// Clips are mixed without copying: a channel points into the clip's samples
// and keeps the clip (its shared data) alive until the channel is reused or
// the device closes, so the audio thread never frees memory. Sources hold
// the mixer's state jointly with the output, so a source that outlives the
// output stays safe to call (it plays nothing).
//
// No SDL in this header.
#include <memory>

#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/Mixer.hpp"

namespace Engine::Sdl {

class SdlAudio final : public Audio::AudioOutput {
public:
    static constexpr int kChannels = Audio::Mixer::kChannels;

    enum class Open { Now, Later };

    explicit SdlAudio(Open when = Open::Now);
    ~SdlAudio() override;

    // Opens the device now, when it was made with Open::Later (once: later
    // calls and a device already open change nothing).
    void openDevice();

    std::unique_ptr<Audio::AudioSource> createSource() override;

    // Whether a device is open (false: not yet asked for, or muted for the
    // whole run).
    bool hasDevice() const;
    // Mixer channels playing now (any source).
    int channelsPlaying() const;

private:
    class Source;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Engine::Sdl
