#include "engine/backend/sdl/SdlAudio.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"

namespace Engine::Sdl {

using Audio::AudioClip;
using Audio::AudioSource;
using Tavolin::Core::Utils::Log;

struct SdlAudio::State {
    struct Cached {
        AudioClip clip;  // keeps the samples the chunk points into alive
        ChunkPtr chunk;  // null: nothing to play (an empty clip)
    };
    // Who started what is playing on each channel. A finished channel keeps
    // its last owner until reused, which is harmless: halting or re-mixing
    // a silent channel changes nothing.
    struct Channel {
        int source = 0;
        bool own = false;   // the source's own clip, not a one-shot
        float volume = 1;   // the play's own volume, before the source's
    };

    // Declared first so it is shut down last, after the mixer.
    Subsystem audio{SDL_INIT_AUDIO};
    bool open = false;
    std::vector<Cached> chunks;
    std::array<Channel, kChannels> channels{};
    int nextSource = 1;
    bool reportedBusy = false;

    State() {
        if (!audio.ok()) {
            Log::warning(std::string("SDL audio: no audio device (") + SDL_GetError() + "); the game runs muted");
            return;
        }
        // No format changes allowed: SDL converts for the device, so the
        // clips' samples can be handed over as they are.
        if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
            Log::warning(std::string("SDL audio: no audio device (") + Mix_GetError() + "); the game runs muted");
            return;
        }
        open = true;
        Mix_AllocateChannels(kChannels);
    }
    ~State() { close(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void close() {
        if (!open) return;
        Mix_HaltChannel(-1);
        chunks.clear();  // chunks go before the device
        Mix_CloseAudio();
        open = false;
    }

    Mix_Chunk* chunkFor(const AudioClip& clip) {
        for (const Cached& c : chunks) {
            if (c.clip == clip) return c.chunk.get();
        }
        const auto samples = clip.samples();
        ChunkPtr chunk;
        if (samples.empty()) {
            Log::warning("SDL audio: clip \"" + clip.name() + "\" has no sound yet; not played");
        } else {
            // The mixer only reads the buffer; QuickLoad neither copies nor frees it.
            auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples.data()));
            chunk.reset(Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(samples.size_bytes())));
            if (!chunk) Log::warning("SDL audio: clip \"" + clip.name() + "\" refused: " + Mix_GetError());
        }
        chunks.push_back({clip, std::move(chunk)});
        return chunks.back().chunk.get();
    }

    static int mixVolume(float volume, bool muted) {
        if (muted) return 0;
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    void play(int source, const AudioClip& clip, float volume, float sourceVolume, bool muted, bool own, bool loops) {
        if (!open) return;
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return;
        const int ch = Mix_PlayChannel(-1, chunk, loops ? -1 : 0);
        if (ch < 0 || ch >= kChannels) {
            if (!reportedBusy) {
                Log::warning("SDL audio: all " + std::to_string(kChannels) + " channels busy; \"" + clip.name() +
                             "\" dropped (reported once)");
                reportedBusy = true;
            }
            return;
        }
        channels[static_cast<std::size_t>(ch)] = {source, own, volume};
        Mix_Volume(ch, mixVolume(volume * sourceVolume, muted));
    }

    template <class F>
    void forChannelsOf(int source, F&& f) {
        if (!open) return;
        for (int ch = 0; ch < kChannels; ++ch) {
            Channel& c = channels[static_cast<std::size_t>(ch)];
            if (c.source == source && Mix_Playing(ch)) f(ch, c);
        }
    }
    void stop(int source, bool ownOnly) {
        forChannelsOf(source, [&](int ch, Channel& c) {
            if (!ownOnly || c.own) Mix_HaltChannel(ch);
        });
    }
    void refresh(int source, float sourceVolume, bool muted) {
        forChannelsOf(source, [&](int ch, Channel& c) { Mix_Volume(ch, mixVolume(c.volume * sourceVolume, muted)); });
    }
    bool playingOwn(int source) {
        bool any = false;
        forChannelsOf(source, [&](int, Channel& c) { any = any || c.own; });
        return any;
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
        state_->play(id_, clip, v, this->volume(), mute(), false, false);
    }
    void play() override {
        if (!clip()) {
            Log::warning("SDL audio: play() on a source without a clip");
            return;
        }
        state_->stop(id_, true);
        state_->play(id_, clip(), 1, volume(), mute(), true, loop() || clip().loops());
    }
    void stop() override { state_->stop(id_, false); }
    bool isPlaying() const override { return state_->playingOwn(id_); }

protected:
    void volumeChanged() override { state_->refresh(id_, volume(), mute()); }
    void muteChanged() override { state_->refresh(id_, volume(), mute()); }

private:
    std::shared_ptr<State> state_;
    int id_;
};

SdlAudio::SdlAudio() : state_(std::make_shared<State>()) {
    if (state_->open) {
        Log::message("SDL audio: " + std::to_string(kChannels) + " channels on the " +
                     (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") + " driver");
    }
}

SdlAudio::~SdlAudio() { state_->close(); }

std::unique_ptr<AudioSource> SdlAudio::createSource() { return std::make_unique<Source>(state_); }

bool SdlAudio::hasDevice() const { return state_->open; }

int SdlAudio::channelsPlaying() const { return state_->open ? Mix_Playing(-1) : 0; }

}  // namespace Engine::Sdl
