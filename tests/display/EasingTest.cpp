/*
 * Checks the easing curves at chosen points, the parsing of an easing type from a number or a
 * name, and the curve a sprite applies. The table calls the curve functions directly, while the
 * sprite test goes through ApplyEasing and so also covers a change of type.
 */
#include "display/Easing.hpp"

#include <gtest/gtest.h>

#include "display/Sprite.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;

TEST(Easing, CurvesAtTheirTellingPoints) {
    struct Case {
        EaseType type;
        float start, end, t;
        float expected;
    };
    // Linear clamps the time, so -1 gives the start value, but easeInQuad runs on past the end:
    // 1.5 squared is 2.25. The bounce samples 0.2, 0.5, 0.8 and 0.95 fall in four different arcs
    // of the curve, and easeInBounce mirrors it: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {EaseType::none, 0, 1, 1.5f, 1},           {EaseType::linear, 0, 1, 1.5f, 1},
        {EaseType::linear, 2, 4, -1, 2},           {EaseType::linear, 2, 4, 0.25f, 2.5f},
        {EaseType::easeInQuad, 0, 1, 1.5f, 2.25f}, {EaseType::easeInQuad, 2, 4, 0.5f, 2.5f},
        {EaseType::easeOutQuad, 0, 1, 0.5f, 0.75f}, {EaseType::easeOutQuad, 0, 1, 1, 1},
        {EaseType::easeInBack, 0, 1, 0.5f, -0.0876975f}, {EaseType::easeInBack, 0, 1, 1, 1},
        {EaseType::easeOutBack, 0, 1, 0, 0},       {EaseType::easeOutBack, 0, 1, 0.5f, 1.0876975f},
        {EaseType::easeOutBounce, 0, 1, 1, 1},     {EaseType::easeOutBounce, 0, 1, 0.2f, 0.3025f},
        {EaseType::easeOutBounce, 0, 1, 0.5f, 0.765625f}, {EaseType::easeOutBounce, 0, 1, 0.8f, 0.94f},
        {EaseType::easeOutBounce, 0, 1, 0.95f, 0.9845312f}, {EaseType::easeInBounce, 0, 1, 0, 0},
        {EaseType::easeInBounce, 0, 1, 1, 1},      {EaseType::easeInBounce, 0, 1, 0.5f, 0.234375f},
        {static_cast<EaseType>(42), 0, 10, 0.5f, 5},  // unknown: linear
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Easing::function(c.type)(c.start, c.end, c.t), c.expected, 1e-5f)
            << static_cast<int>(c.type) << " at " << c.t;
    }
}

TEST(Easing, TypesParseFromNumbersAndNamesOnly) {
    EaseType t{};
    EXPECT_TRUE(Easing::parse("easeOutBounce", t));
    EXPECT_EQ(t, EaseType::easeOutBounce);
    EXPECT_TRUE(Easing::parse(4, t));
    EXPECT_EQ(t, EaseType::easeInQuad);
    // Numbers outside 0 to 7 are refused, and names must match in case.
    EXPECT_FALSE(Easing::parse(8, t));
    EXPECT_FALSE(Easing::parse(-1, t));
    EXPECT_FALSE(Easing::parse("EaseOutBounce", t));
}

using SpriteEasing = DisplayFixture;

TEST_F(SpriteEasing, ASpriteChoosesItsCurveWhenTheTypeIsSetOrOnFirstUse) {
    auto& s = make<Sprite>();
    EXPECT_EQ(s.easetype(), EaseType::none);
    EXPECT_FLOAT_EQ(s.ApplyEasing(0, 1, 1.5f), 1);  // none: clamped linear
    // The curve for none has already been used here, so setting a type must replace it.
    s.easetype(EaseType::easeInQuad);
    EXPECT_FLOAT_EQ(s.ApplyEasing(0, 1, 1.5f), 2.25f);
}
