#include "art/Color.hpp"

#include <algorithm>
#include <cmath>

namespace Art {

Rgba lighten(Rgba c, float t) { return withAlpha(mix(c, {1, 1, 1, 1}, t), c.a); }

// Shadows lean to the night blue of the backdrop rather than to grey.
Rgba darken(Rgba c, float t) { return withAlpha(mix(c, rgb(0x0c0820), t), c.a); }

namespace {

float toLinear(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float labF(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; }

}  // namespace

Lab toLab(Rgba c) {
    const float r = toLinear(c.r), g = toLinear(c.g), b = toLinear(c.b);
    // sRGB to XYZ (D65), normalised by the white point.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    const float fx = labF(x), fy = labF(y), fz = labF(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float deltaE(Rgba x, Rgba y) {
    const Lab a = toLab(x), b = toLab(y);
    return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

}  // namespace Art
