/*
 * Computes eased values between two floats and looks the curves up by enum value or by text. The
 * curves are stateless functions with one signature, so kTable can pair each name with a plain
 * function pointer. function() and name() index that table with the enum value, while parse()
 * searches it and turns the index back into an enum, so the rows must stay in the order of
 * TweenEaseType. In the curves s is the start, e the end and v the progress, normally 0 to 1.
 */
#include "engine/objecttween/TweenEasing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/objecttween/AsciiCase.hpp"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot: with 1.70158 easeOutBack peaks about 10% of the distance
// beyond e before it settles.
constexpr float kBack = 1.70158f;

float easeInQuad(float s, float e, float v) { return (e - s) * v * v + s; }
float easeOutQuad(float s, float e, float v) { return -(e - s) * v * (v - 2) + s; }
// Doubling v gives each half its own 0 to 1 range, and both halves meet at the midpoint. For v =
// 0.75 the doubled value 1.5 becomes 0.5, and -c/2 * (0.5 * -1.5 - 1) is 0.875 of the way.
float easeInOutQuad(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v + s;
    v -= 1;
    return -c / 2 * (v * (v - 2) - 1) + s;
}
float easeInCubic(float s, float e, float v) { return (e - s) * v * v * v + s; }
float easeOutCubic(float s, float e, float v) {
    v -= 1;
    return (e - s) * (v * v * v + 1) + s;
}
float easeInOutCubic(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v + s;
    // Shifting by 2 makes v run from -1 to 0, so the cubic arrives flat at e: progress 0.75
    // becomes -0.5, and c/2 * (-0.125 + 2) is 0.9375c.
    v -= 2;
    return c / 2 * (v * v * v + 2) + s;
}
float easeInQuart(float s, float e, float v) { return (e - s) * v * v * v * v + s; }
float easeOutQuart(float s, float e, float v) {
    v -= 1;
    return -(e - s) * (v * v * v * v - 1) + s;
}
float easeInOutQuart(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v * v + s;
    v -= 2;
    // An even power stays positive for negative v, hence the flipped signs compared with the cubic
    // and quintic versions.
    return -c / 2 * (v * v * v * v - 2) + s;
}
float easeInQuint(float s, float e, float v) { return (e - s) * v * v * v * v * v + s; }
float easeOutQuint(float s, float e, float v) {
    v -= 1;
    return (e - s) * (v * v * v * v * v + 1) + s;
}
float easeInOutQuint(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    if (v < 1) return c / 2 * v * v * v * v * v + s;
    v -= 2;
    return c / 2 * (v * v * v * v * v + 2) + s;
}
float easeInSine(float s, float e, float v) {
    const float c = e - s;
    return -c * std::cos(v * (kPi / 2)) + c + s;
}
float easeOutSine(float s, float e, float v) { return (e - s) * std::sin(v * (kPi / 2)) + s; }
float easeInOutSine(float s, float e, float v) { return -(e - s) / 2 * (std::cos(kPi * v) - 1) + s; }
float easeInExpo(float s, float e, float v) { return (e - s) * std::pow(2.0f, 10 * (v - 1)) + s; }
float easeOutExpo(float s, float e, float v) { return (e - s) * (-std::pow(2.0f, -10 * v) + 1) + s; }
float easeInOutExpo(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    // At v = 0 this is still c/2 * 2^-10 above s; at the midpoint both branches give c/2.
    if (v < 1) return c / 2 * std::pow(2.0f, 10 * (v - 1)) + s;
    v -= 1;
    return c / 2 * (-std::pow(2.0f, -10 * v) + 2) + s;
}
// Needs v within -1 to 1: beyond that the root's argument is negative and the result is NaN.
float easeInCirc(float s, float e, float v) { return -(e - s) * (std::sqrt(1 - v * v) - 1) + s; }
float easeOutCirc(float s, float e, float v) {
    v -= 1;
    return (e - s) * std::sqrt(1 - v * v) + s;
}
float easeInOutCirc(float s, float e, float v) {
    const float c = e - s;
    v /= 0.5f;
    if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + s;
    v -= 2;
    return c / 2 * (std::sqrt(1 - v * v) + 1) + s;
}
float linear(float s, float e, float v) { return s + (e - s) * std::clamp(v, 0.0f, 1.0f); }
float spring(float s, float e, float v) {
    // The clamp also protects the power below, since a negative base with exponent 2.2 gives NaN.
    // At v = 1 the oscillating term and the extra factor both vanish, so f is exactly 1.
    v = std::clamp(v, 0.0f, 1.0f);
    const float f = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) * (1 + 1.2f * (1 - v));
    return s + (e - s) * f;
}
// Four parabolas with the same steepness, each shifted to its own low point. The added constants
// make neighbours meet at full distance: at v = 2/2.75 the second gives 0.25 + 0.75 and the third
// 0.0625 + 0.9375, both 1. Changing one constant alone breaks the join.
float easeOutBounce(float s, float e, float v) {
    const float c = e - s;
    if (v < 1 / 2.75f) return c * (7.5625f * v * v) + s;
    if (v < 2 / 2.75f) {
        v -= 1.5f / 2.75f;
        return c * (7.5625f * v * v + 0.75f) + s;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return c * (7.5625f * v * v + 0.9375f) + s;
    }
    v -= 2.625f / 2.75f;
    return c * (7.5625f * v * v + 0.984375f) + s;
}
// Plays easeOutBounce backwards and upside down: v = 0.25 reads the out curve at 0.75, about
// 0.973, and returns about 0.027 of the distance.
float easeInBounce(float s, float e, float v) {
    const float c = e - s;
    return c - easeOutBounce(0, c, 1 - v) + s;
}
// The helpers run from 0 to c rather than s to e, so halving scales only the distance; s is added
// once at the end.
float easeInOutBounce(float s, float e, float v) {
    const float c = e - s;
    if (v < 0.5f) return easeInBounce(0, c, v * 2) * 0.5f + s;
    return easeOutBounce(0, c, v * 2 - 1) * 0.5f + c * 0.5f + s;
}
float easeInBack(float s, float e, float v) { return (e - s) * v * v * ((kBack + 1) * v - kBack) + s; }
float easeOutBack(float s, float e, float v) {
    v -= 1;
    return (e - s) * (v * v * ((kBack + 1) * v + kBack) + 1) + s;
}
float easeInOutBack(float s, float e, float v) {
    const float c = e - s;
    // The larger factor, about 2.59, makes up for each half covering only half the distance, which
    // would otherwise shrink the overshoot.
    const float k = kBack * 1.525f;
    v /= 0.5f;
    if (v < 1) return c / 2 * (v * v * ((k + 1) * v - k)) + s;
    v -= 2;
    return c / 2 * (v * v * ((k + 1) * v + k) + 2) + s;
}
constexpr float kPeriod = 0.3f;
// A quarter period makes the sine -1 where the decay factor is 1, which cancels c and lets
// easeOutElastic begin at s.
constexpr float kPhase = kPeriod / 4;
float easeInElastic(float s, float e, float v) {
    const float c = e - s;
    // The formula leaves a residue of about c/2048 at v = 0, so the ends are returned directly.
    if (v == 0) return s;
    if (v == 1) return e;
    v -= 1;
    return -(c * std::pow(2.0f, 10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod)) + s;
}
float easeOutElastic(float s, float e, float v) {
    const float c = e - s;
    if (v == 0) return s;
    if (v == 1) return e;
    return c * std::pow(2.0f, -10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod) + c + s;
}
float easeInOutElastic(float s, float e, float v) {
    const float c = e - s;
    if (v == 0) return s;
    v /= 0.5f;
    if (v == 2) return e;
    v -= 1;
    if (v < 0) return -0.5f * (c * std::pow(2.0f, 10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod)) + s;
    return c * std::pow(2.0f, -10 * v) * std::sin((v - kPhase) * (2 * kPi) / kPeriod) * 0.5f + c + s;
}

struct Entry {
    std::string_view name;
    TweenEasingFunction fn;
};

// COUNT fixes the size: an extra row does not compile, but a missing one leaves an empty entry at
// the end. The null in the last row reaches callers through function(), so they must test for it
// before calling.
constexpr std::array<Entry, TweenEasing::COUNT> kTable = {{
    {"easeInQuad", easeInQuad},       {"easeOutQuad", easeOutQuad},       {"easeInOutQuad", easeInOutQuad},
    {"easeInCubic", easeInCubic},     {"easeOutCubic", easeOutCubic},     {"easeInOutCubic", easeInOutCubic},
    {"easeInQuart", easeInQuart},     {"easeOutQuart", easeOutQuart},     {"easeInOutQuart", easeInOutQuart},
    {"easeInQuint", easeInQuint},     {"easeOutQuint", easeOutQuint},     {"easeInOutQuint", easeInOutQuint},
    {"easeInSine", easeInSine},       {"easeOutSine", easeOutSine},       {"easeInOutSine", easeInOutSine},
    {"easeInExpo", easeInExpo},       {"easeOutExpo", easeOutExpo},       {"easeInOutExpo", easeInOutExpo},
    {"easeInCirc", easeInCirc},       {"easeOutCirc", easeOutCirc},       {"easeInOutCirc", easeInOutCirc},
    {"linear", linear},               {"spring", spring},
    {"easeInBounce", easeInBounce},   {"easeOutBounce", easeOutBounce},   {"easeInOutBounce", easeInOutBounce},
    {"easeInBack", easeInBack},       {"easeOutBack", easeOutBack},       {"easeInOutBack", easeInOutBack},
    {"easeInElastic", easeInElastic}, {"easeOutElastic", easeOutElastic}, {"easeInOutElastic", easeInOutElastic},
    {"punch", nullptr},
}};

}  // namespace

TweenEasingFunction TweenEasing::function(TweenEaseType type) {
    // A negative enum value wraps to a huge index here, so the single upper bound check rejects it
    // too.
    const auto i = static_cast<std::size_t>(type);
    return i < kTable.size() ? kTable[i].fn : nullptr;
}

std::string_view TweenEasing::name(TweenEaseType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kTable.size() ? kTable[i].name : std::string_view();
}

std::optional<TweenEaseType> TweenEasing::parse(std::string_view text) {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (TweenArgs::equalsIgnoreCase(kTable[i].name, text)) return static_cast<TweenEaseType>(i);
    }
    // Names did not match, so the text must be a whole decimal number in range: "7" gives
    // easeOutQuart, while "7x", "+7", "33" and empty text give nothing. "32" gives punch, which
    // has no curve.
    int n = -1;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    if (res.ec == std::errc() && res.ptr == text.data() + text.size() && n >= 0 && n < COUNT) {
        return static_cast<TweenEaseType>(n);
    }
    return std::nullopt;
}
