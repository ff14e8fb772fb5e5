#pragma once
// The easing curves of the display tweens: f(start, end, value) returns
// start + (end - start) * curve(value). Apart from linear and spring the
// value is not clamped, and the exponential curves have no special case at
// 0 or 1 (easeOutExpo(0, 1, 1) is 1 - 1/1024), which is why a move-by stops
// 1/1024 of its offset short: it never snaps to the end value.
#include <optional>
#include <string_view>

enum class TweenEaseType {
    easeInQuad = 0, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    linear, spring,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    punch,
};

using TweenEasingFunction = float (*)(float start, float end, float value);

struct TweenEasing {
    static constexpr int COUNT = 33;
    // The curve of a type; null for punch, which has none.
    static TweenEasingFunction function(TweenEaseType type);
    static std::string_view name(TweenEaseType type);
    // A type by its name, ignoring case; a number in text is taken as the
    // type's value. Nothing for anything else.
    static std::optional<TweenEaseType> parse(std::string_view text);
};
