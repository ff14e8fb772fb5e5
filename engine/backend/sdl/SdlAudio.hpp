#pragma once
// The audio output through SDL2_mixer: 44100 Hz, 16-bit, stereo (the clips'
// own format, so they play without conversion), 32 channels so effects
// overlap freely.
//
// When no audio device can be opened the game runs muted: that is logged
// once, sources are still made and keep their settings, and every play is
// silently dropped.
//
// Clips are handed to the mixer without copying: each mixer chunk points
// into the clip's samples and keeps the clip (its shared data) alive as long
// as the chunk exists. Sources hold the mixer's state jointly with the
// output, so a source that outlives the output stays safe to call (it plays
// nothing).
//
// No SDL in this header.
#include <memory>

#include "engine/audio/AudioOutput.hpp"

namespace Engine::Sdl {

class SdlAudio final : public Audio::AudioOutput {
public:
    static constexpr int kChannels = 32;

    SdlAudio();
    ~SdlAudio() override;

    std::unique_ptr<Audio::AudioSource> createSource() override;

    // Whether a device is open (false: muted for the whole run).
    bool hasDevice() const;
    // Mixer channels playing now (any source).
    int channelsPlaying() const;

private:
    class Source;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Engine::Sdl
