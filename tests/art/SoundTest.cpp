#include "art/SoundEffects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "art/MusicLoop.hpp"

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
