/*
 * Maps a progress value to a point between start and end along one of several curves. A curve is
 * chosen by number or name through parse, and function turns the result into a plain function
 * pointer that can be called each step. Each curve gives start at 0 and end at 1, apart from float
 * rounding.
 */
#include "display/Easing.hpp"

#include <algorithm>
#include <array>

namespace Tavolin::Core::Display {

namespace {

constexpr float kBack = 1.70158f;
// Indexed by the value of EaseType, so the order here must match the enumeration; parse and name
// both rely on it.
constexpr std::array<std::string_view, 8> kNames = {"none",       "linear",     "easeInBack",   "easeOutBack",
                                                     "easeInQuad", "easeOutQuad", "easeInBounce", "easeOutBounce"};

}  // namespace

float Easing::linear(float start, float end, float value) {
    const float t = std::clamp(value, 0.0f, 1.0f);
    return start + (end - start) * t;
}

float Easing::easeInQuad(float start, float end, float value) { return (end - start) * value * value + start; }

float Easing::easeOutQuad(float start, float end, float value) {
    // Fast first, then slowing: from 0 to 100, a value of 0.5 gives 75, where easeInQuad gives 25.
    return start - (end - start) * value * (value - 2);
}

float Easing::easeInBack(float start, float end, float value) {
    // Dips behind start before it moves on: from 0 to 1, a value of 0.5 gives about -0.088.
    return (end - start) * value * value * ((kBack + 1) * value - kBack) + start;
}

float Easing::easeOutBack(float start, float end, float value) {
    const float u = value - 1;
    return (end - start) * (u * u * ((kBack + 1) * u + kBack) + 1) + start;
}

float Easing::easeOutBounce(float start, float end, float value) {
    const float c = end - start;
    float t = value;
    float k;
    // Four parabolas that meet at the full height, so there is no jump between them: at 2/2.75 the
    // third starts from 0.25 + 0.75 = 1.
    if (t < 1 / 2.75f) {
        k = 7.5625f * t * t;
    } else if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        k = 7.5625f * t * t + 0.75f;
    } else if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        k = 7.5625f * t * t + 0.9375f;
    } else {
        t -= 2.625f / 2.75f;
        k = 7.5625f * t * t + 0.984375f;
    }
    return c * k + start;
}

float Easing::easeInBounce(float start, float end, float value) {
    const float c = end - start;
    // easeOutBounce run backwards and upside down. From 10 to 30 at value 0: 20 - 20 + 10 = 10.
    return c - easeOutBounce(0, c, 1 - value) + start;
}

EasingFunction Easing::function(EaseType type) {
    switch (type) {
        case EaseType::easeInBack: return &easeInBack;
        case EaseType::easeOutBack: return &easeOutBack;
        case EaseType::easeInQuad: return &easeInQuad;
        case EaseType::easeOutQuad: return &easeOutQuad;
        case EaseType::easeInBounce: return &easeInBounce;
        case EaseType::easeOutBounce: return &easeOutBounce;
        default: return &linear;
    }
}

bool Easing::parse(int number, EaseType& out) {
    // On failure out keeps its old value, so a caller can preset a default.
    if (number < 0 || number >= static_cast<int>(kNames.size())) return false;
    out = static_cast<EaseType>(number);
    return true;
}

bool Easing::parse(std::string_view name, EaseType& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) {
            out = static_cast<EaseType>(i);
            return true;
        }
    }
    return false;
}

std::string_view Easing::name(EaseType type) {
    const auto i = static_cast<std::size_t>(type);
    // A negative value becomes a huge index in the cast, so this one test covers both ends.
    return i < kNames.size() ? kNames[i] : kNames[0];
}

}  // namespace Tavolin::Core::Display
