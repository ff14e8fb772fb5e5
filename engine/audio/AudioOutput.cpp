#include "engine/audio/AudioOutput.hpp"

#include "engine/audio/HeadlessAudio.hpp"

namespace Engine::Audio {

namespace {

AudioOutput* installed = nullptr;

AudioOutput& silentDefault() {
    static HeadlessAudio silent;
    static const bool quiet = (silent.setRecording(false), true);
    (void)quiet;
    return silent;
}

}  // namespace

AudioOutput::~AudioOutput() {
    if (installed == this) installed = nullptr;
}

AudioOutput& AudioOutput::current() { return installed ? *installed : silentDefault(); }

AudioOutput* AudioOutput::setCurrent(AudioOutput* output) {
    AudioOutput* previous = installed;
    installed = output;
    return previous;
}

}  // namespace Engine::Audio
