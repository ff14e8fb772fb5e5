#pragma once
// Colours as the artwork code uses them: straight (not premultiplied) RGBA
// with components in 0..1, in sRGB space, plus the few mixing helpers every
// painter needs and a perceptual distance for checking that colours differ.
#include <cstdint>

namespace Art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with an alpha of its own.
constexpr Rgba rgb(std::uint32_t hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xffu) / 255.0f, static_cast<float>((hex >> 8) & 0xffu) / 255.0f,
            static_cast<float>(hex & 0xffu) / 255.0f, alpha};
}

constexpr Rgba withAlpha(Rgba c, float alpha) { return {c.r, c.g, c.b, alpha}; }

// Straight interpolation of all four components.
inline Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Towards white / towards a deep blue-black (keeps the alpha).
Rgba lighten(Rgba c, float t);
Rgba darken(Rgba c, float t);

// CIE L*a*b* of an sRGB colour (alpha ignored) and the CIE76 distance of two
// colours: about 2 is a just noticeable difference, 20 and more is "another
// colour".
struct Lab {
    float l = 0, a = 0, b = 0;
};
Lab toLab(Rgba c);
float deltaE(Rgba x, Rgba y);

}  // namespace Art
