#pragma once
// The eight easing curves of sprites and frame timers, as f(start, end, t).
// Only linear clamps t to 0..1; the others extrapolate.
#include <string_view>

namespace Tavolin::Core::Display {

enum class EaseType {
    none = 0,
    linear = 1,
    easeInBack = 2,
    easeOutBack = 3,
    easeInQuad = 4,
    easeOutQuad = 5,
    easeInBounce = 6,
    easeOutBounce = 7,
};

using EasingFunction = float (*)(float start, float end, float value);

struct Easing {
    static float linear(float start, float end, float value);
    static float easeInQuad(float start, float end, float value);
    static float easeOutQuad(float start, float end, float value);
    static float easeInBack(float start, float end, float value);
    static float easeOutBack(float start, float end, float value);
    static float easeInBounce(float start, float end, float value);
    static float easeOutBounce(float start, float end, float value);

    // The curve of a type; none and values outside the enumeration give
    // linear.
    static EasingFunction function(EaseType type);
    // A type from its number (0..7) or its name; nothing else matches.
    static bool parse(int number, EaseType& out);
    static bool parse(std::string_view name, EaseType& out);
    // A type's name ("easeOutBack"); "none" for values outside the
    // enumeration.
    static std::string_view name(EaseType type);
};

}  // namespace Tavolin::Core::Display
