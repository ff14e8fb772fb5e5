#include "engine/backend/sdl/SdlAudio.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"

namespace Engine::Sdl {

using Audio::AudioClip;
using Audio::AudioSource;
using Tavolin::Core::Utils::Log;

namespace {

// Frames per device buffer: about 23 ms at 44.1 kHz.
constexpr Uint16 kBufferFrames = 1024;

// ALSA writes its own lines to stderr when it finds no sound card (eight of
// them for a missing "default" device) before SDL reports the failure. SDL
// loads ALSA at run time (libasound.so.2, dlopen), so this does the same:
// it opens the library SDL is about to use, only to give it an error
// handler that turns those lines into debug lines of the log, and restores
// ALSA's own handler when the audio closes. Linking libasound for this would
// add a build and a run-time dependency the game otherwise does without,
// redirecting stderr would swallow other threads' lines too, and neither SDL
// nor ALSA has a setting that quiets ALSA. Without the library (a system
// with no ALSA) there is nothing to quiet.
class AlsaLinesToLog {
public:
    AlsaLinesToLog() {
#ifdef __EMSCRIPTEN__
        return;  // the browser's Web Audio: no ALSA, and no dlopen to ask
#endif
        lib_ = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        // void* to function pointer: what dlsym is for (POSIX allows it).
        set_ = reinterpret_cast<SetHandler>(::dlsym(lib_, "snd_lib_error_set_handler"));
        if (set_) set_(&toLog);
    }
    ~AlsaLinesToLog() {
        if (set_) set_(nullptr);  // ALSA's own handler again
        if (lib_) ::dlclose(lib_);
    }
    AlsaLinesToLog(const AlsaLinesToLog&) = delete;
    AlsaLinesToLog& operator=(const AlsaLinesToLog&) = delete;

private:
    // ALSA's snd_lib_error_handler_t.
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);

    // The line ALSA's default handler would print, as a debug line.
    static void toLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
        if (!Log::enabled(Tavolin::Core::Utils::LogLevel::Debug)) return;
        char text[512];
        int n = std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) ", file ? file : "?", line, function ? function : "?");
        if (n < 0) return;
        if (static_cast<std::size_t>(n) < sizeof text && fmt) {
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(text + n, sizeof text - static_cast<std::size_t>(n), fmt, args);
            va_end(args);
        }
        std::string out(text);
        // ALSA's error codes below its own range are negated errno values.
        if (err < 0 && err > -500000) out += std::string(": ") + std::strerror(-err);
        Log::debug(out);
    }

    void* lib_ = nullptr;
    SetHandler set_ = nullptr;
};

}  // namespace

struct SdlAudio::State {
    // Who started what is playing on each channel. A finished channel keeps
    // its last owner until reused, which is harmless: halting or re-mixing
    // a silent channel changes nothing.
    struct Owner {
        int source = 0;
        bool own = false;  // the source's own clip, not a one-shot
        float volume = 1;  // the play's own volume, before the source's
    };

    // Outlives the audio subsystem: ALSA may report until SDL lets it go.
    std::optional<AlsaLinesToLog> alsaLines;
    // Declared before the device so it is shut down after it.
    std::optional<Subsystem> audio;
    SDL_AudioDeviceID device = 0;
    // Until the device is asked for, plays go to the mixer all the same and
    // sound from where they are once it opens; after a failed open every
    // play is dropped.
    enum class Phase { Waiting, Open, Failed } phase = Phase::Waiting;
    Audio::Mixer mixer{kBufferFrames};  // touched with the device locked once open
    std::array<Owner, kChannels> owners{};
    std::vector<AudioClip> refused;  // empty clips already reported
    int nextSource = 1;
    bool reportedBusy = false;

    State() = default;
    ~State() { close(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    bool open() const { return phase == Phase::Open; }
    bool failed() const { return phase == Phase::Failed; }

    void start() {
        if (phase != Phase::Waiting) return;
        alsaLines.emplace();
        audio.emplace(SDL_INIT_AUDIO);
        if (!audio->ok()) {
            fail();
            return;
        }
        SDL_AudioSpec want{};
        want.freq = AudioClip::kSampleRate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(AudioClip::kChannels);
        want.samples = kBufferFrames;
        want.callback = &State::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No format changes allowed: SDL converts for the device, so the
        // clips' samples are mixed as they are.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) {
            fail();
            return;
        }
        phase = Phase::Open;
        SDL_PauseAudioDevice(device, 0);
        Log::message("SDL audio: " + std::to_string(kChannels) + " channels on the " +
                     (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " driver");
    }

    void fail() {
        Log::debug(std::string("SDL audio: no audio device (") + SDL_GetError() + ")");
        Log::warning("no sound device: playing muted");
        phase = Phase::Failed;
        mixer.clear();  // what waited for the device never sounds
        // Nothing will open a device from here on: the subsystem goes, and
        // with it SDL's device watch (a thread that reads the sound
        // system's configuration anew every few seconds, for nothing).
        audio.reset();
    }

    void close() {
        if (!open()) return;
        SDL_CloseAudioDevice(device);  // the audio thread has ended when this returns
        device = 0;
        phase = Phase::Failed;
        mixer.clear();
    }

    // The audio thread; SDL holds the device lock around it.
    static void fill(void* user, Uint8* stream, int length) {
        const std::size_t frames = static_cast<std::size_t>(std::max(length, 0)) / (sizeof(std::int16_t) * AudioClip::kChannels);
        static_cast<State*>(user)->mixer.mix(reinterpret_cast<std::int16_t*>(stream), frames);
    }

    // Holds the device lock for one scope (nothing to hold before the
    // device opens: there is no audio thread yet).
    class Locked {
    public:
        explicit Locked(const State& s) : device_(s.device) {
            if (device_ != 0) SDL_LockAudioDevice(device_);
        }
        ~Locked() {
            if (device_ != 0) SDL_UnlockAudioDevice(device_);
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        SDL_AudioDeviceID device_;
    };

    static int gainOf(float volume, bool muted) {
        if (muted) return 0;
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * Audio::Mixer::kFullGain));
    }

    void play(int source, const AudioClip& clip, float volume, float sourceVolume, bool muted, bool own, bool loops) {
        if (failed()) return;
        if (clip.frames() == 0) {
            if (std::find(refused.begin(), refused.end(), clip) == refused.end()) {
                Log::warning("SDL audio: clip \"" + clip.name() + "\" has no sound yet; not played");
                refused.push_back(clip);
            }
            return;
        }
        int ch = -1;
        {
            Locked lock(*this);
            ch = mixer.start(clip, gainOf(volume * sourceVolume, muted), loops);
        }
        if (ch < 0) {
            if (!reportedBusy) {
                Log::warning("SDL audio: all " + std::to_string(kChannels) + " channels busy; \"" + clip.name() +
                             "\" dropped (reported once)");
                reportedBusy = true;
            }
            return;
        }
        owners[static_cast<std::size_t>(ch)] = {source, own, volume};
    }

    template <class F>
    void forChannelsOf(int source, F&& f) {
        if (failed()) return;
        Locked lock(*this);
        for (int ch = 0; ch < kChannels; ++ch) {
            Owner& o = owners[static_cast<std::size_t>(ch)];
            if (o.source == source && mixer.playing(ch)) f(ch, o);
        }
    }
    void stop(int source, bool ownOnly) {
        forChannelsOf(source, [&](int ch, Owner& o) {
            if (!ownOnly || o.own) mixer.halt(ch);
        });
    }
    void refresh(int source, float sourceVolume, bool muted) {
        forChannelsOf(source, [&](int ch, Owner& o) { mixer.setGain(ch, gainOf(o.volume * sourceVolume, muted)); });
    }
    bool playingOwn(int source) {
        bool any = false;
        forChannelsOf(source, [&](int, Owner& o) { any = any || o.own; });
        return any;
    }
    int playingCount() {
        if (failed()) return 0;
        Locked lock(*this);
        return mixer.playingCount();
    }
};

class SdlAudio::Source final : public AudioSource {
public:
    explicit Source(std::shared_ptr<State> state) : state_(std::move(state)), id_(state_->nextSource++) {}
    ~Source() override { state_->stop(id_, false); }

    void playOneShot(const AudioClip& clip, float volume) override {
        if (!clip) {
            Log::warning("SDL audio: playOneShot without a clip refused");
            return;
        }
        const float v = checkedVolume(volume, "playOneShot");
        state_->play(id_, clip, v, gain(), mute(), false, false);
    }
    void play() override {
        if (!clip()) {
            Log::warning("SDL audio: play() on a source without a clip");
            return;
        }
        state_->stop(id_, true);
        state_->play(id_, clip(), 1, gain(), mute(), true, loop() || clip().loops());
    }
    void stop() override { state_->stop(id_, false); }
    bool isPlaying() const override { return state_->playingOwn(id_); }

protected:
    void volumeChanged() override { state_->refresh(id_, gain(), mute()); }
    void muteChanged() override { state_->refresh(id_, gain(), mute()); }

private:
    std::shared_ptr<State> state_;
    int id_;
};

SdlAudio::SdlAudio(Open when) : state_(std::make_shared<State>()) {
    if (when == Open::Now) state_->start();
}

void SdlAudio::openDevice() { state_->start(); }

SdlAudio::~SdlAudio() { state_->close(); }

std::unique_ptr<AudioSource> SdlAudio::createSource() { return std::make_unique<Source>(state_); }

bool SdlAudio::hasDevice() const { return state_->open(); }

int SdlAudio::channelsPlaying() const { return state_->playingCount(); }

}  // namespace Engine::Sdl
