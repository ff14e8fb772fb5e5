/*
 * Checks the easing curves as plain functions of start, end and percentage, with no scene or tween
 * involved. The first test pins both ends of the curves, the second samples their shapes in
 * between against hand-worked values, and the third covers the way from a name or number to a
 * curve type and back. Expected values are written as formulas where a curve misses its end or has
 * several branches.
 */
#include "engine/objecttween/TweenEasing.hpp"

#include <gtest/gtest.h>

#include <cmath>

using E = TweenEaseType;

namespace {
// Puts the percentage first and defaults the range to 10..30; a start other than 0 exposes a curve
// that forgets to add it.
float ease(E t, float v, float s = 10, float e = 30) { return TweenEasing::function(t)(s, e, v); }
}  // namespace

TEST(TweenEasing, EndsOfEveryCurve) {
    // start 10, end 30 (c = 20). Expo has no special case at its ends.
    struct Case {
        E type;
        float at0, at1;
    };
    const float c = 20;
    // The expo offsets are 20/1024, about 0.0195, and 20/2048, about 0.0098. Both are far above
    // the 1e-4 tolerance, so a curve that snapped to its ends would fail.
    const std::vector<Case> cases = {
        {E::easeInQuad, 10, 30},       {E::easeOutQuad, 10, 30},       {E::easeInOutQuad, 10, 30},
        {E::easeInCubic, 10, 30},      {E::easeOutCubic, 10, 30},      {E::easeInOutCubic, 10, 30},
        {E::easeInQuart, 10, 30},      {E::easeOutQuart, 10, 30},      {E::easeInOutQuart, 10, 30},
        {E::easeInQuint, 10, 30},      {E::easeOutQuint, 10, 30},      {E::easeInOutQuint, 10, 30},
        {E::easeInSine, 10, 30},       {E::easeOutSine, 10, 30},       {E::easeInOutSine, 10, 30},
        {E::easeInExpo, 10 + c / 1024, 30}, {E::easeOutExpo, 10, 30 - c / 1024},
        {E::easeInOutExpo, 10 + c / 2048, 30 - c / 2048},
        {E::easeInCirc, 10, 30},       {E::easeOutCirc, 10, 30},       {E::easeInOutCirc, 10, 30},
        {E::linear, 10, 30},           {E::spring, 10, 30},
        {E::easeInBounce, 10, 30},     {E::easeOutBounce, 10, 30},     {E::easeInOutBounce, 10, 30},
        {E::easeInBack, 10, 30},       {E::easeOutBack, 10, 30},       {E::easeInOutBack, 10, 30},
        {E::easeInElastic, 10, 30},    {E::easeOutElastic, 10, 30},    {E::easeInOutElastic, 10, 30},
    };
    // Guards against a row being lost from the table; punch is left out because it has no
    // function.
    ASSERT_EQ(cases.size(), 32u);
    for (const Case& k : cases) {
        EXPECT_NEAR(ease(k.type, 0), k.at0, 1e-4) << TweenEasing::name(k.type);
        EXPECT_NEAR(ease(k.type, 1), k.at1, 1e-4) << TweenEasing::name(k.type);
    }
    // Callers have to test for null before calling what function() returns.
    EXPECT_EQ(TweenEasing::function(E::punch), nullptr);
}

TEST(TweenEasing, ShapesInBetween) {
    struct Case {
        E type;
        float v, expected;  // on 0 -> 1
    };
    const float s = 1.70158f;
    // The bounce rows hit different arcs: 0.2 lies below 1/2.75 and gives 0.3025, 0.6 lies in the
    // second arc and gives about 0.7725. easeInBounce at 0.8 mirrors easeOutBounce at 0.2, giving
    // 0.6975.
    const std::vector<Case> cases = {
        {E::easeInQuad, 0.5f, 0.25f},
        {E::easeOutQuad, 0.5f, 0.75f},
        {E::easeInOutCubic, 0.25f, 0.0625f},
        {E::easeInSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
        {E::easeInOutSine, 0.5f, 0.5f},
        {E::easeOutExpo, 0.5f, 1 - std::pow(2.0f, -5.0f)},
        {E::easeInBack, 0.5f, 0.25f * ((s + 1) * 0.5f - s)},
        {E::easeOutBounce, 0.2f, 7.5625f * 0.04f},
        {E::easeOutBounce, 0.6f, 7.5625f * std::pow(0.6f - 1.5f / 2.75f, 2.0f) + 0.75f},
        {E::easeInBounce, 0.8f, 1 - (7.5625f * 0.04f)},
        {E::linear, 1.7f, 1},      // linear clamps
        {E::linear, -0.5f, 0},
        {E::easeInQuad, 2, 4},     // the others do not
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(TweenEasing::function(k.type)(0, 1, k.v), k.expected, 1e-5)
            << TweenEasing::name(k.type) << " at " << k.v;
    }
    // Back and elastic overshoot; spring overshoots and settles at the end.
    EXPECT_GT(TweenEasing::function(E::easeOutBack)(0, 1, 0.8f), 1);
    EXPECT_LT(TweenEasing::function(E::easeInBack)(0, 1, 0.2f), 0);
    float peak = 0;
    // Scans in steps of 1/100, so the test does not depend on where the peak lies.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, TweenEasing::function(E::spring)(0, 1, i / 100.0f));
    EXPECT_GT(peak, 1.0f);
    // A percentage far past 1 still gives the end value.
    EXPECT_FLOAT_EQ(TweenEasing::function(E::spring)(0, 1, 3), 1);
}

TEST(TweenEasing, NamesAndNumbers) {
    EXPECT_EQ(TweenEasing::parse("easeOutBack"), E::easeOutBack);
    EXPECT_EQ(TweenEasing::parse("EASEOUTBACK"), E::easeOutBack);
    EXPECT_EQ(TweenEasing::parse("linear"), E::linear);
    EXPECT_EQ(TweenEasing::parse("16"), E::easeOutExpo);
    EXPECT_EQ(TweenEasing::parse("punch"), E::punch);
    // Unknown names, numbers out of range and digits followed by other text yield no type at all,
    // not a default.
    for (const char* bad : {"none", "easeOutIn", "", "33", "-1", "16x"}) EXPECT_FALSE(TweenEasing::parse(bad)) << bad;
    for (int i = 0; i < TweenEasing::COUNT; ++i) {
        const auto t = static_cast<E>(i);
        // Each type's name has to parse back to that same type, which fails if two share a name or
        // the order of names and enumerators drifts apart.
        EXPECT_EQ(TweenEasing::parse(TweenEasing::name(t)), t);
    }
}
