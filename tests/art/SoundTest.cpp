#include "art/SoundEffects.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "art/MusicLoop.hpp"
#include "art/SoundSynth.hpp"

using Art::Sound;

namespace {

struct Level {
    int peak = 0;
    double rms = 0;
};

Level levelOf(const Sound& s) {
    Level l;
    double sum = 0;
    for (std::int16_t v : s.samples) {
        l.peak = std::max(l.peak, std::abs(static_cast<int>(v)));
        sum += static_cast<double>(v) * v;
    }
    l.rms = s.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.samples.size())) / 32767.0;
    return l;
}

}  // namespace

// Every effect: audible, not clipped, as long as its job, silent at both
// ends (no click when it starts or is cut), and the same on every run.
TEST(Sound, EveryEffectIsAudibleUnclippedAndOfItsLength) {
    struct Expect {
        const char* name;
        float minSeconds, maxSeconds;
    };
    const Expect table[] = {
        {"ButtonClip", 0.05f, 0.2f},     {"Fireworks1Clip", 0.8f, 2.5f}, {"Fireworks2Clip", 0.8f, 2.5f},
        {"Fireworks3Clip", 0.8f, 2.5f},  {"ShootClip", 0.15f, 0.5f},     {"BounceClip", 0.04f, 0.15f},
        {"SnapClip", 0.06f, 0.25f},      {"NewrowClip", 0.4f, 1.5f},     {"BurstClip", 0.05f, 0.25f},
        {"BonusScoreClip", 0.3f, 1.5f},  {"LevelFailClip", 1.0f, 3.0f},  {"LevelChearClip", 1.0f, 3.0f},
        {"BeginClip", 0.4f, 1.5f},
    };
    static_assert(std::size(table) == Art::SoundEffects::kCount);
    for (int id = 1; id <= Art::SoundEffects::kCount; ++id) {
        const Expect& e = table[id - 1];
        SCOPED_TRACE(e.name);
        const Sound s = Art::SoundEffects::effect(id);
        EXPECT_EQ(s.name, e.name);
        EXPECT_EQ(Art::SoundEffects::idOf(e.name), id);
        EXPECT_FALSE(s.loops);
        ASSERT_EQ(s.samples.size() % 2, 0u);
        EXPECT_GE(s.seconds(), e.minSeconds);
        EXPECT_LE(s.seconds(), e.maxSeconds);
        const Level l = levelOf(s);
        EXPECT_GT(l.peak, 32767 * 3 / 10);
        EXPECT_LT(l.peak, 32767 * 9 / 10);
        EXPECT_GT(l.rms, 0.02);
        EXPECT_LT(std::abs(static_cast<int>(s.samples.front())), 600);
        EXPECT_LT(std::abs(static_cast<int>(s.samples.back())), 600);
        EXPECT_EQ(Art::SoundEffects::effect(id).samples, s.samples);
    }
    EXPECT_TRUE(Art::SoundEffects::effect(0).samples.empty());
    EXPECT_TRUE(Art::SoundEffects::effect(14).samples.empty());
    EXPECT_EQ(Art::SoundEffects::idOf("music"), 0);
}

// The music loops: long enough not to tire, quieter than the effects, and
// the seam between its end and its start is as smooth as the rest of it.
TEST(Sound, TheMusicLoopsSeamlessly) {
    const Sound m = Art::MusicLoop::music();
    EXPECT_TRUE(m.loops);
    EXPECT_EQ(m.name, "music");
    EXPECT_NEAR(m.seconds(), 16.0f, 0.01f);
    const Level l = levelOf(m);
    EXPECT_GT(l.rms, 0.03);
    EXPECT_LT(l.peak, 32767 * 6 / 10);
    // The largest step between neighbouring frames inside the loop bounds
    // the step across the seam.
    int largest = 0;
    for (std::size_t i = 2; i < m.samples.size(); ++i) {
        largest = std::max(largest, std::abs(m.samples[i] - m.samples[i - 2]));
    }
    const std::size_t n = m.samples.size();
    EXPECT_LE(std::abs(m.samples[0] - m.samples[n - 2]), largest);
    EXPECT_LE(std::abs(m.samples[1] - m.samples[n - 1]), largest);
    EXPECT_EQ(Art::MusicLoop::music().samples, m.samples);
}

// finish() mixes a window at a time: whatever the window, every frame gets
// the same voices in the same order, so the samples are identical to the
// sound mixed whole, also for voices that cross windows, wrap around a
// loop's end (once or more) or run past the end of a sound that does not
// loop.
TEST(Sound, MixingByWindowsGivesTheSameSamplesAsMixingWhole) {
    auto make = [](bool wrap, std::size_t window) {
        Art::SoundSynth s(0.5f, wrap);
        s.setWindowFrames(window);
        s.add(Art::Tone{.start = 0.01f, .length = 0.3f, .freq = 330, .partials = Art::squareWave(4), .env = {0.01f, 0.1f, 0.05f}, .pan = -0.4f});
        s.add(Art::Tone{.start = 0.35f, .length = 0.4f, .freq = 500, .freqEnd = 300, .env = {0.002f, 0.2f, 0.05f}, .gain = 0.4f, .pan = 0.5f});
        s.add(Art::Noise{.start = 0.2f, .length = 0.6f, .env = {0.01f, 0, 0.1f}, .gain = 0.2f, .cutoff = 900, .cutoffEnd = 3000, .seed = 3});
        s.add(Art::Tone{.start = 0.05f, .length = 1.2f, .freq = 220, .env = {0.01f, 0, 0.2f}, .gain = 0.1f,
                        .vibratoRate = 5, .vibratoDepth = 0.3f});  // longer than the loop: wraps twice
        s.add(Art::Tone{.start = 0.7f, .length = 0.1f, .freq = 880, .env = {0.002f, 0.05f, 0.02f}});  // starts past the end
        return s.finish("test", 0, 0.8f, wrap);
    };
    for (const bool wrap : {true, false}) {
        SCOPED_TRACE(wrap ? "looping" : "not looping");
        const Sound whole = make(wrap, 1u << 20);
        ASSERT_EQ(whole.samples.size(), 2u * 22050u);
        for (const std::size_t window : {500u, 4096u, 22049u}) {
            SCOPED_TRACE(window);
            EXPECT_EQ(make(wrap, window).samples, whole.samples);
        }
    }
}

// The music made as it plays gives the samples of the music made whole:
// read on in pieces of any size, across windows and around the loop, or
// from anywhere.
TEST(Sound, TheStreamedMusicIsTheMusic) {
    const Sound whole = Art::MusicLoop::music();
    Art::SynthStream stream = Art::MusicLoop::stream();
    ASSERT_EQ(stream.frames(), whole.frames());
    std::vector<std::int16_t> got(whole.samples.size());
    std::vector<std::int16_t> piece(2 * 5000);
    std::size_t at = 0, step = 1;
    while (at < stream.frames()) {
        const std::size_t n = std::min({step, stream.frames() - at, std::size_t{5000}});
        stream.read(at, n, piece.data());
        std::copy_n(piece.data(), 2 * n, got.data() + 2 * at);
        at += n;
        step = step * 7 % 4999 + 1;  // 1, 8, 57, ...: every kind of boundary
    }
    EXPECT_EQ(got, whole.samples);
    for (const std::size_t frame : {std::size_t{700000}, std::size_t{3}, whole.frames() - 2, std::size_t{400000}}) {
        SCOPED_TRACE(frame);
        stream.read(frame, 2, piece.data());
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 4, whole.samples.begin() + static_cast<std::ptrdiff_t>(2 * frame)));
    }
}
