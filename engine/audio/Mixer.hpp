#pragma once
// The sample mixer behind the SDL output: a fixed set of channels, each
// playing one clip from its start at a gain, once or looping, summed into
// 16-bit stereo at the clips' rate (AudioClip's format; a mono clip plays
// on both sides, a streamed one is read as it plays).
//
// No locking here: the output calls mix() from its audio thread and every
// other member from the main thread with the device locked. mix() frees
// nothing: a channel that has finished keeps its clip until it is reused or
// cleared, so the last reference to a clip is never dropped on the audio
// thread. It allocates nothing either, but a streamed clip's stream may
// (the music's makes its next window when it gets there).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace Engine::Audio {

class Mixer {
public:
    static constexpr int kChannels = 32;
    // Gains are fixed point: kFullGain plays a clip as it is.
    static constexpr int kFullGain = 128;

    // At most this many frames are summed at once; mix() takes any count.
    explicit Mixer(std::size_t blockFrames = 1024);

    // Starts clip on a free channel from its first frame; the channel, or -1
    // when every channel is busy or the clip has no frames.
    int start(const AudioClip& clip, int gain, bool loops);
    void halt(int channel);
    bool playing(int channel) const;
    void setGain(int channel, int gain);
    int playingCount() const;
    // Halts every channel and lets go of every clip.
    void clear();

    // The next `frames` frames of the sum of every playing channel into out
    // (interleaved stereo), saturated once at the end rather than after
    // each channel, so loud overlaps do not clip early. A channel at gain 0
    // still moves on (a muted sound keeps its time).
    void mix(std::int16_t* out, std::size_t frames);

private:
    struct Channel {
        AudioClip clip;
        const std::int16_t* samples = nullptr;  // into clip, or:
        AudioClip::Stream* stream = nullptr;    // the clip's
        int channels = 2;                       // of samples
        std::size_t frames = 0;
        std::size_t position = 0;  // next frame to mix
        int gain = 0;
        bool loops = false;
        bool playing = false;
    };
    void mixBlock(std::int16_t* out, std::size_t frames);

    std::array<Channel, kChannels> channels_{};
    std::vector<std::int32_t> sum_;
    std::vector<std::int16_t> streamed_;  // one block read from a stream
};

}  // namespace Engine::Audio
