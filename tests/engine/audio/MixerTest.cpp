// The sample mixer: what comes out for overlapping, looping, finishing and
// muted channels, frame by frame.
#include "engine/audio/Mixer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Engine::Audio::AudioClip;
using Engine::Audio::Mixer;

namespace {

// `frames` stereo frames: left = base + frame, right = -(base + frame).
AudioClip ramp(const char* name, int frames, int base, bool loops = false) {
    std::vector<std::int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(static_cast<std::int16_t>(base + i));
        s.push_back(static_cast<std::int16_t>(-(base + i)));
    }
    return AudioClip::make(name, std::move(s), loops);
}

std::vector<std::int16_t> run(Mixer& m, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 123);
    m.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, ChannelsAddAtTheirGainsThenEndOrWrap) {
    Mixer m(3);  // blocks smaller than a clip: sums carry across blocks
    const int once = m.start(ramp("once", 4, 1000), Mixer::kFullGain, false);
    const int looped = m.start(ramp("loop", 3, 10), Mixer::kFullGain / 2, true);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    EXPECT_NE(once, looped);
    const auto out = run(m, 8);
    // Frame f: the one-shot gives 1000 + f for its 4 frames, the loop
    // (10 + f % 3) / 2, truncated.
    const int expectLeft[8] = {1000 + 5, 1001 + 5, 1002 + 6, 1003 + 5, 5, 6, 5, 5};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * f)], expectLeft[f]) << "frame " << f;
        EXPECT_EQ(out[static_cast<std::size_t>(2 * f + 1)], -expectLeft[f]) << "frame " << f;
    }
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(looped));
    EXPECT_EQ(m.playingCount(), 1);
    m.halt(looped);
    EXPECT_EQ(run(m, 2), std::vector<std::int16_t>(4, 0)) << "silence once nothing plays";
}

TEST(Mixer, LoudOverlapsSaturateOnceAndMutedChannelsKeepTheirTime) {
    Mixer m;
    const AudioClip loud = AudioClip::make("loud", std::vector<std::int16_t>(2 * 10, 20000));
    const AudioClip quiet = AudioClip::make("quiet", std::vector<std::int16_t>(2 * 10, -20000));
    m.start(loud, Mixer::kFullGain, false);
    m.start(loud, Mixer::kFullGain, false);
    m.start(quiet, Mixer::kFullGain, false);
    // 20000 + 20000 - 20000: in range as a whole, though the first two alone
    // are not (clipping after each channel would give 12767).
    EXPECT_EQ(run(m, 1)[0], 20000);
    m.halt(2);
    EXPECT_EQ(run(m, 1)[0], 32767);
    EXPECT_EQ(run(m, 1)[1], 32767);

    m.clear();
    const int muted = m.start(ramp("r", 6, 100), 0, false);
    EXPECT_EQ(run(m, 2), std::vector<std::int16_t>(4, 0));
    m.setGain(muted, Mixer::kFullGain);
    EXPECT_EQ(run(m, 1)[0], 102) << "unmuted where it would be by now, not from its start";
}

TEST(Mixer, ThirtyTwoChannelsAndNothingForEmptyClips) {
    Mixer m;
    const AudioClip clip = ramp("c", 100, 0);
    for (int i = 0; i < Mixer::kChannels; ++i) EXPECT_EQ(m.start(clip, Mixer::kFullGain, false), i);
    EXPECT_EQ(m.start(clip, Mixer::kFullGain, false), -1);
    m.halt(7);
    EXPECT_EQ(m.start(clip, Mixer::kFullGain, false), 7) << "a halted channel is free again";
    EXPECT_EQ(m.start(AudioClip::placeholder("later"), Mixer::kFullGain, false), -1);
    EXPECT_EQ(m.start(AudioClip{}, Mixer::kFullGain, false), -1);
}

// A stream that gives frame f as (f, -f) and notes where it was read.
struct CountingStream : Engine::Audio::AudioClip::Stream {
    std::vector<std::size_t> reads;
    void read(std::size_t frame, std::size_t count, std::int16_t* out) override {
        reads.push_back(frame);
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] = static_cast<std::int16_t>(frame + i);
            out[2 * i + 1] = static_cast<std::int16_t>(-static_cast<int>(frame + i));
        }
    }
};

// A mono clip sounds on both sides; a streamed one is read as it plays,
// from where it is, around its loop, and not at all while muted; frames()
// and hasSound() tell both from a placeholder.
TEST(Mixer, MonoClipsPlayOnBothSidesAndStreamsAreReadAsTheyPlay) {
    const AudioClip mono = AudioClip::make("mono", {100, 200, 300}, false, 1);
    EXPECT_EQ(mono.frames(), 3u);
    EXPECT_EQ(mono.channels(), 1);
    auto stream = std::make_shared<CountingStream>();
    const AudioClip streamed = AudioClip::streamed("music", 5, true, stream);
    EXPECT_TRUE(streamed.hasSound());
    EXPECT_TRUE(streamed.samples().empty());
    EXPECT_EQ(streamed.stream(), stream.get());
    EXPECT_FALSE(AudioClip::placeholder("later").hasSound());
    EXPECT_FALSE(AudioClip::make("bad", {1, 2, 3}, false, 3).hasSound()) << "only 1 or 2 channels";
    EXPECT_EQ(AudioClip::make("odd", {1, 2, 3}).frames(), 1u) << "the half frame is dropped";

    Mixer m(4);
    m.start(mono, Mixer::kFullGain, false);
    const int music = m.start(streamed, Mixer::kFullGain, true);
    const auto out = run(m, 7);
    const std::vector<std::int16_t> expect{100, 100, 201, 199, 302, 298, 3, -3, 4, -4, 0, 0, 1, -1};
    EXPECT_EQ(out, expect);
    EXPECT_EQ(stream->reads, (std::vector<std::size_t>{0, 4, 0})) << "blocks of 4 frames, cut at the loop's end";
    m.setGain(music, 0);
    stream->reads.clear();
    run(m, 6);
    EXPECT_TRUE(stream->reads.empty()) << "nothing made for a muted stream";
    m.setGain(music, Mixer::kFullGain);
    EXPECT_EQ(run(m, 1)[0], 3) << "it kept its time: 7 + 6 frames into a loop of 5";
}
