#pragma once
// Colour ramps and the two paints made from them. A paint is anything that
// answers a colour for a point (in pixels); a plain Rgba is a paint too.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "art/Color.hpp"
#include "art/Shape.hpp"

namespace Art {

struct ColorStop {
    float at = 0;  // 0..1, increasing along the ramp
    Rgba color;
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::initializer_list<ColorStop> stops);
    // Two stops, at 0 and 1.
    Gradient(Rgba from, Rgba to);

    // Smoothly interpolated colour at t (clamped to the first and last stop).
    Rgba at(float t) const {
        const float x = (t > 0 ? std::min(t, 1.0f) : 0.0f) * static_cast<float>(kSteps);  // NaN reads as 0
        const int i = std::min(static_cast<int>(x), kSteps - 1);
        const float f = x - static_cast<float>(i);
        return mix(table_[static_cast<std::size_t>(i)], table_[static_cast<std::size_t>(i) + 1], f);
    }

private:
    // The ramp is sampled once into a table; painting reads the table.
    static constexpr int kSteps = 256;
    void build(const std::vector<ColorStop>& stops);
    std::array<Rgba, kSteps + 1> table_{};
};

// Colour along the line from `from` to `to`, constant across it.
struct LinearGradient {
    Vec2 from, to;
    Gradient ramp;
    Rgba operator()(Vec2 p) const {
        const Vec2 d = to - from;
        const float len2 = dot(d, d);
        return ramp.at(len2 > 0 ? dot(p - from, d) / len2 : 0.0f);
    }
    bool rowConstant() const { return from.x == to.x; }
};

// Colour by distance from the centre, the ramp's end at `radius`.
struct RadialGradient {
    Vec2 centre;
    float radius = 1;
    Gradient ramp;
    Rgba operator()(Vec2 p) const { return ramp.at(length(p - centre) / radius); }
};

}  // namespace Art
