#pragma once
// The balls: eight glossy bubbles "color_1" .. "color_8" (shaded spheres with
// a highlight at the upper left, a thin darker rim and a light symbol of
// their own, so that players who cannot tell the colours apart can still
// tell the bubbles apart) and the faint "empty" placeholder ball.
#include <array>
#include <string_view>

#include "art/Canvas.hpp"
#include "art/Shape.hpp"
#include "art/Texture.hpp"

namespace Art {

class BubbleArt {
public:
    static constexpr int kColors = 8;
    // Drawn at three times the on-screen size of about 40 design units.
    static constexpr int kPixels = 120;
    static constexpr float kDesignSize = 40.0f;

    struct Style {
        std::string_view name;    // texture name, "color_1" ..
        std::string_view color;   // "red" ..
        std::string_view symbol;  // "circle" ..
        Rgba base;
    };
    static const std::array<Style, kColors>& styles();

    // The symbol of colour index 0..7, about `radius` from its centre to its
    // farthest point.
    static AnyShape symbol(int index, Vec2 centre, float radius);

    // A bubble of colour index 0..7 on a square canvas of `pixels`.
    static Canvas drawBubble(int index, int pixels = kPixels);
    static Canvas drawEmptyBall(int pixels = kPixels);

    static Texture bubble(int index);
    static Texture emptyBall();
};

}  // namespace Art
