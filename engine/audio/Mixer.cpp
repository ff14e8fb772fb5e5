/*
 * Sums the playing channels into 16-bit stereo. start() copies what the inner loops need from a
 * clip into a free slot, whose index the other calls take. mix() cuts a request into pieces that
 * fit the buffers, and mixBlock() adds each piece up in 32 bits before narrowing it. An index
 * names the slot, not the sound, so after a sound ends it may refer to a later one.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <utility>

namespace Engine::Audio {

namespace {
constexpr std::size_t kStereo = AudioClip::kChannels;
}

// At least one frame per block, or mix() would take 0 frames a turn and never finish.
Mixer::Mixer(std::size_t blockFrames)
    : sum_(std::max<std::size_t>(blockFrames, 1) * kStereo, 0), streamed_(sum_.size(), 0) {}

int Mixer::start(const AudioClip& clip, int gain, bool loops) {
    // A looping clip of 0 frames would keep mixBlock() in its inner loop for good, as each turn
    // would add nothing to done.
    if (!clip.hasSound()) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (c.playing) continue;
        c.clip = clip;
        // These raw pointers stay valid because c.clip shares ownership of the data behind them.
        c.samples = clip.samples().data();
        c.stream = clip.stream();
        c.channels = clip.channels();
        c.frames = clip.frames();
        c.position = 0;
        c.gain = std::clamp(gain, 0, kFullGain);
        c.loops = loops;
        c.playing = true;
        return static_cast<int>(i);
    }
    return -1;
}

void Mixer::halt(int channel) {
    if (channel >= 0 && channel < kChannels) channels_[static_cast<std::size_t>(channel)].playing = false;
}

bool Mixer::playing(int channel) const {
    return channel >= 0 && channel < kChannels && channels_[static_cast<std::size_t>(channel)].playing;
}

void Mixer::setGain(int channel, int gain) {
    if (channel >= 0 && channel < kChannels) channels_[static_cast<std::size_t>(channel)].gain = std::clamp(gain, 0, kFullGain);
}

int Mixer::playingCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.playing; }));
}

void Mixer::clear() {
    for (Channel& c : channels_) c = Channel{};
}

void Mixer::mix(std::int16_t* out, std::size_t frames) {
    const std::size_t block = sum_.size() / kStereo;
    while (frames > 0) {
        // With a block of 1024, a request for 2500 frames is mixed as 1024, 1024 and 452.
        const std::size_t n = std::min(frames, block);
        mixBlock(out, n);
        out += n * kStereo;
        frames -= n;
    }
}

void Mixer::mixBlock(std::int16_t* out, std::size_t frames) {
    std::fill_n(sum_.begin(), frames * kStereo, 0);
    for (Channel& c : channels_) {
        std::size_t done = 0;
        // A looping clip shorter than the piece goes round within it: 300 frames with 1000 wanted
        // are added as 300, 300, 300 and 100.
        while (c.playing && done < frames) {
            const std::size_t n = std::min(frames - done, c.frames - c.position);
            if (c.gain > 0) {
                std::int32_t* acc = sum_.data() + done * kStereo;
                if (c.channels == 1) {
                    const std::int16_t* in = c.samples + c.position;
                    for (std::size_t i = 0; i < n; ++i) {
                        // A sample of 1000 at gain 64 adds 1000 * 64 / 128 = 500 to each side.
                        const std::int32_t v = in[i] * c.gain / kFullGain;
                        acc[2 * i] += v;
                        acc[2 * i + 1] += v;
                    }
                } else {
                    const std::int16_t* in = streamed_.data();
                    if (c.stream) {
                        // The read fits because n is at most one block, the size streamed_ was
                        // given.
                        c.stream->read(c.position, n, streamed_.data());
                    } else {
                        in = c.samples + c.position * kStereo;
                    }
                    for (std::size_t i = 0; i < n * kStereo; ++i) acc[i] += in[i] * c.gain / kFullGain;
                }
            }
            c.position += n;
            done += n;
            if (c.position == c.frames) {
                c.position = 0;
                c.playing = c.loops;
            }
        }
    }
    for (std::size_t i = 0; i < frames * kStereo; ++i) {
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum_[i], INT16_MIN, INT16_MAX));
    }
}

}  // namespace Engine::Audio
