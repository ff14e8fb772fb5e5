#include <gtest/gtest.h>

#include <vector>

#include "display/AnimRotation.hpp"
#include "display/AnimScale.hpp"
#include "display/AnimUpDown.hpp"
#include "engine/Node.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;

namespace {

class Anim : public DisplayFixture {
protected:
    // The node's x scale after each of n frames.
    std::vector<float> scales(AnimScale& a, int n, double frame) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            step(frame);
            out.push_back(a.node().localScale().x);
        }
        return out;
    }
};

void expectSequence(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i + 1;
}

}  // namespace

TEST_F(Anim, ARotationTurnsADegreeAStepAndStopsBackWhereItBeganAfterAFullTurn) {
    auto& a = make<AnimRotation>();
    step();
    a.RunAnim(true);
    step();  // the first frame after the listener only takes the pacing reference
    steps(359);
    EXPECT_FLOAT_EQ(a.node().orientation(), 359);
    EXPECT_TRUE(a.isRunAnim());
    step();
    EXPECT_FALSE(a.isRunAnim());
    EXPECT_FALSE(a.isFrameRunning());
    EXPECT_FLOAT_EQ(a.node().orientation(), 0);
}

TEST_F(Anim, ARotationThatNeverLandsOnAFullTurnKeepsTurning) {
    struct Case {
        float start;
        int step;
        bool reverse;
    };
    const Case cases[] = {{0.5f, 1, true}, {0, 7, true}, {90.25f, 1, false}};
    for (const Case& c : cases) {
        auto& a = make<AnimRotation>();
        a.node().setOrientation(c.start);
        a.Init(makeTable({{"Add_Rotation_z", c.step}, {"ReverseRotation", c.reverse}}).operator*());
        step();
        a.RunAnim(false);
        steps(800);
        EXPECT_TRUE(a.isRunAnim()) << c.start << " by " << c.step;
        EXPECT_EQ(a.ReverseValue, c.reverse ? 1 : -1);
        a.StopAnim();  // the starting angle, in the animation's own sense of turning
        EXPECT_FLOAT_EQ(a.node().orientation(), c.start * static_cast<float>(a.ReverseValue));
    }
}

TEST_F(Anim, APulseGrowsReturnsShrinksAndReturnsWithTwoIdleStepsAtEachChange) {
    auto& a = make<AnimScale>();
    step(0.05);
    a.RunAnim(true);
    // Frame 1 takes the pacing reference; each phase ends on the step past
    // its time, and the next phase's first step only takes the time.
    const std::vector<float> want = {
        1,                                                                              // reference
        1.025f, 1.0375f, 1.05f, 1.05f, 1.05f,                                           // grow
        1.0375f, 1.025f, 1.0125f, 1, 1, 1,                                              // back
        0.978f, 0.956f, 0.934f, 0.912f, 0.89f, 0.868f, 0.846f, 0.824f, 0.802f, 0.78f,  // shrink
        0.78f, 0.78f,
        0.802f, 0.824f, 0.846f, 0.868f, 0.89f, 0.912f, 0.934f, 0.956f, 0.978f, 1,      // back
        1,                                                                              // stopped
    };
    expectSequence(scales(a, static_cast<int>(want.size()), 0.05), want);
    EXPECT_FALSE(a.isRunAnim());
    EXPECT_EQ(a.node().localScale(), (Engine::Vec3{1, 1, 1}));
}

TEST_F(Anim, TheDelayHoldsOnlyTheFirstCycleAndASecondInitChangesNothing) {
    auto& a = make<AnimScale>();
    a.Init(*makeTable({{"isLoop", true}, {"AnimDelay", 0.3f}}));
    a.Init(*makeTable({{"ScaleBig", 1.0f}, {"isLoop", false}}));
    EXPECT_FLOAT_EQ(a.ScaleBig, 0.05f);
    EXPECT_TRUE(a.isLoop());
    step(0.05);
    a.RunAnim(false);
    const std::vector<float> s = scales(a, 45, 0.05);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(s[static_cast<std::size_t>(i)], 1) << i;
    EXPECT_NEAR(s[8], 1.0125f, 1e-5f);   // growth after the delay, an idle step and one taking the time
    EXPECT_NEAR(s[41], 1, 1e-5f);        // the first cycle is over...
    EXPECT_NEAR(s[42], 1, 1e-5f);
    EXPECT_NEAR(s[43], 1, 1e-5f);
    EXPECT_NEAR(s[44], 1.0125f, 1e-5f);  // ...and the second starts with no delay
    EXPECT_TRUE(a.isRunAnim());
    // A restart is asked for explicitly; otherwise a running one goes on.
    a.RunAnim(false);
    EXPECT_NEAR(a.node().localScale().x, 1.0125f, 1e-5f);
    a.RunAnim(true);
    EXPECT_EQ(a.node().localScale(), (Engine::Vec3{1, 1, 1}));
}

TEST_F(Anim, ABobGoesUpAndDownFromWhereItWasAndVariesWhenAsked) {
    auto& a = make<AnimUpDown>();
    a.node().setLocalPosition({0.3f, 1, 0.5f});
    a.Init(*makeTable({{"UpTime", 0.4f}, {"DownTime", 0.4f}}));
    step(0.1);
    a.RunAnim(true);
    float top = -10, bottom = 10;
    for (int i = 0; i < 30; ++i) {
        step(0.1);
        const Engine::Vec3 p = a.node().localPosition();
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        EXPECT_FLOAT_EQ(p.x, 0.3f);
    }
    EXPECT_NEAR(top, 1.08f, 1e-5f);
    EXPECT_NEAR(bottom, 0.92f, 1e-5f);
    EXPECT_FALSE(a.isRunAnim());
    EXPECT_EQ(a.node().localPosition(), (Engine::Vec3{0.3f, 1, 0}));

    auto& r = make<AnimUpDown>();
    r.Init(*makeTable({{"RanPos", 1}, {"isLoop", true}, {"UpTime", 0.2f}, {"DownTime", 0.2f}}));
    step(0.1);
    r.RunAnim(true);
    std::vector<float> ups;
    float last = r.UpDis;
    for (int i = 0; i < 400; ++i) {
        step(0.1);
        if (r.UpDis != last) {
            last = r.UpDis;
            ups.push_back(last);
        }
    }
    ASSERT_GE(ups.size(), 10u);
    for (float u : ups) {
        EXPECT_GE(u, 0.04f);
        EXPECT_LE(u, 0.12f);
    }
    EXPECT_FLOAT_EQ(r.S_UpDis, 0.08f);
}
