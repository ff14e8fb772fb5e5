#pragma once
// Where audio goes: the backend's mixer (SDL) or the headless recorder. It
// makes audio sources and holds the clips by name.
//
// The game's output is one of its services (Engine::Services): the players
// reach it through their scene; there is no output of the process.
//
// Sources made by an output must not outlive it unless that output says
// otherwise (the headless one does: its sources stay safe to call).
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"

namespace Engine::Audio {

class AudioOutput {
public:
    AudioOutput() = default;
    virtual ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    virtual std::unique_ptr<AudioSource> createSource() = 0;

    AudioClipLibrary& clips() { return clips_; }
    const AudioClipLibrary& clips() const { return clips_; }

private:
    AudioClipLibrary clips_;
};

}  // namespace Engine::Audio
