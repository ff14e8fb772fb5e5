/*
 * Checks the arithmetic behind the score effects without a scene: where a digit place sits, which
 * digit it shows, how a new number is walked through the places, how fast a count runs and how
 * large a pulse is at a given time. The walk is run on FakePlace objects, so a case can set up
 * earlier numbers and then compare what a reader would see.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "effects/CountUpPace.hpp"
#include "effects/ScalePulse.hpp"
#include "effects/ScoreLayout.hpp"

using namespace Effects;

namespace {

TEST(ScoreLayout, PlaceOffsets) {
    struct Case {
        ScoreAlign align;
        int p, n;
        float expected;
    };
    // p counts from the units, n is the number of places laid out. Centred, the offset is ((n - 1)
    // / 2 - p) x w: 0.25 for p = 0, n = 2. Left it is (n - p - 0.5) x w: 1.25 for p = 0, n = 3.
    // Right it is -(p + 0.5) x w, whatever n is.
    const float w = 0.5f;
    const Case cases[] = {
        {ScoreAlign::Center, 0, 1, 0},      {ScoreAlign::Center, 0, 3, 0.5f},   {ScoreAlign::Center, 1, 3, 0},
        {ScoreAlign::Center, 2, 3, -0.5f},  {ScoreAlign::Center, 0, 2, 0.25f},  {ScoreAlign::Center, 1, 2, -0.25f},
        {ScoreAlign::Center, 0, 4, 0.75f},  {ScoreAlign::Center, 3, 4, -0.75f}, {ScoreAlign::Left, 0, 3, 1.25f},
        {ScoreAlign::Left, 2, 3, 0.25f},    {ScoreAlign::Right, 0, 3, -0.25f},  {ScoreAlign::Right, 2, 3, -1.25f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(placeOffset(c.align, w, c.p, c.n), c.expected)
            << static_cast<int>(c.align) << " p=" << c.p << " n=" << c.n;
    }
    EXPECT_EQ(alignFromName("left"), ScoreAlign::Left);
    EXPECT_EQ(alignFromName("right"), ScoreAlign::Right);
    EXPECT_EQ(alignFromName("center"), ScoreAlign::Center);
    EXPECT_EQ(alignFromName("Left"), ScoreAlign::Center);  // names are exact
}

TEST(ScoreLayout, DigitsPerPlace) {
    EXPECT_EQ(digitOf(105, 0), 5);
    EXPECT_EQ(digitOf(105, 1), 0);
    EXPECT_EQ(digitOf(105, 2), 1);
    EXPECT_EQ(digitOf(105, 3), 0);
    // The largest 32-bit int has ten digits, and 10 to the power 12 does not fit in one, so a
    // place this high has to give 0 without overflowing.
    EXPECT_EQ(digitOf(2147483647, 12), 0);
}

// A digit place reduced to the state the walk reads and writes.
struct FakePlace {
    bool show = false;  // leading zeros shown
    bool visible = false;
    int currentNum = 0;
    // -1 hides the place and puts its digit back to 0; a real 0 is shown.
    void setNum(int d) {
        if (d == -1) {
            visible = false;
            currentNum = 0;
        } else {
            currentNum = d;
            visible = true;
        }
    }
    void Reset() {
        currentNum = 0;
        visible = show;
    }
};

// ptrs points into places, so places must not be resized after construction, and a copied Digits
// would still point at the places of the original.
struct Digits {
    explicit Digits(int wei, bool showAll) : places(static_cast<std::size_t>(wei)), showAll(showAll) {
        for (auto& p : places) {
            p.show = showAll;
            p.visible = showAll;
            ptrs.push_back(&p);
        }
    }
    int set(int score) { return showNumber<FakePlace>(score, current, ptrs, showAll); }
    // What a reader sees, units first; -1 for a hidden place.
    std::vector<int> shown() const {
        std::vector<int> out;
        for (const auto& p : places) out.push_back(p.visible ? p.currentNum : -1);
        return out;
    }
    std::vector<FakePlace> places;
    std::vector<FakePlace*> ptrs;
    bool showAll;
    // Goes into every showNumber call and is assigned nowhere else here, so it carries the walk's
    // state from one number to the next.
    int current = 0;
};

TEST(ScoreLayout, ShowNumberWalk) {
    struct Case {
        const char* what;
        int wei;
        bool showAll;
        std::vector<int> before;
        int score;
        int laidOut;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"zero shows the units place only", 4, false, {}, 0, 1, {0, -1, -1, -1}},
        {"inner zero of 105 after 99", 4, false, {99}, 105, 3, {5, 0, 1, -1}},
        {"shorter number resets first", 4, false, {120}, 7, 1, {7, -1, -1, -1}},
        {"leading zeros with showAll", 5, true, {}, 42, 5, {2, 4, 0, 0, 0}},
        {"digits beyond the places are cut", 2, false, {}, 12345, 2, {5, 4}},
        {"growing keeps places shown", 4, false, {5, 50}, 100, 3, {0, 0, 1, -1}},
        {"same length again", 3, false, {87}, 91, 2, {1, 9, -1}},
    };
    for (const Case& c : cases) {
        Digits d(c.wei, c.showAll);
        // Earlier numbers go first because the result depends on what is showing: 7 after 120 has
        // to clear two places, which 7 on fresh places would not test.
        for (int b : c.before) d.set(b);
        EXPECT_EQ(d.set(c.score), c.laidOut) << c.what;
        EXPECT_EQ(d.shown(), c.shown) << c.what;
    }
}

TEST(CountUpPaceTest, StepAndIntervalFollowTheRemainingAmount) {
    struct Case {
        int remaining, requested;
        double interval;
        int step;
    };
    // The rows at 29/30, 99/100 and 150/151 pin the limits. Below 30 a positive request holds and
    // 0 becomes 5; from 30 to 99 the step is at least 15, from 100 to 150 it is as requested,
    // above that at least 30. Larger requests stay, as 40 does at 200.
    const Case cases[] = {
        {10, 0, 0.2, 5},    {29, 3, 0.2, 3},    {30, 5, 0.02, 15},  {40, 5, 0.02, 15},  {99, 20, 0.02, 20},
        {100, 5, 0.01, 5},  {150, 6, 0.01, 6},  {151, 6, 0.01, 30}, {200, 6, 0.01, 30}, {200, 40, 0.01, 40},
        {45, -2, 0.02, 15},
    };
    for (const Case& c : cases) {
        CountUpPace p = CountUpPace::choose(c.remaining, c.requested);
        EXPECT_DOUBLE_EQ(p.interval, c.interval) << c.remaining << "/" << c.requested;
        EXPECT_EQ(p.step, c.step) << c.remaining << "/" << c.requested;
    }
}

TEST(ScalePulseTest, HalvesAndClamping) {
    // Linear within a half: 0.15 of 0.3 s gives 1.25. Times outside are clamped, so 0.5 gives the
    // end of the rise and -1 the start of the fall, both 1.5.
    EXPECT_FLOAT_EQ(pulseScale(0, 0.3, false), 1.0f);
    EXPECT_FLOAT_EQ(pulseScale(0.15, 0.3, false), 1.25f);
    EXPECT_FLOAT_EQ(pulseScale(0.2, 0.3, false), 1.0f + 0.5f * 2 / 3);
    EXPECT_FLOAT_EQ(pulseScale(0.5, 0.3, false), 1.5f);
    EXPECT_FLOAT_EQ(pulseScale(0, 0.3, true), 1.5f);
    EXPECT_FLOAT_EQ(pulseScale(0.3, 0.3, true), 1.0f);
    EXPECT_FLOAT_EQ(pulseScale(-1, 0.3, true), 1.5f);
}

}  // namespace
