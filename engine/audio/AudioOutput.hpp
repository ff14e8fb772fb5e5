#pragma once
// Where audio goes: the backend's mixer (SDL) or the headless recorder. It
// makes audio sources and holds the clips by name.
//
// One output is current for the process: the app installs the backend's,
// tests install a recorder for their scope (ScopedAudioOutput). Until one is
// installed, current() is a silent headless output that keeps no records, so
// code that plays sounds never has to test for "no audio".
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

    static AudioOutput& current();
    // Installs output (null: back to the silent default) and returns the one
    // installed before (null when that was the default). An output that is
    // destroyed while installed uninstalls itself.
    static AudioOutput* setCurrent(AudioOutput* output);

private:
    AudioClipLibrary clips_;
};

// Installs an output for one scope and puts the previous one back.
class ScopedAudioOutput {
public:
    explicit ScopedAudioOutput(AudioOutput& output) : previous_(AudioOutput::setCurrent(&output)) {}
    ~ScopedAudioOutput() { AudioOutput::setCurrent(previous_); }
    ScopedAudioOutput(const ScopedAudioOutput&) = delete;
    ScopedAudioOutput& operator=(const ScopedAudioOutput&) = delete;

private:
    AudioOutput* previous_;
};

}  // namespace Engine::Audio
