#include "art/BubbleArt.hpp"

#include <string>

#include "art/Gradient.hpp"
#include "art/Palette.hpp"

namespace Art {

const std::array<BubbleArt::Style, BubbleArt::kColors>& BubbleArt::styles() {
    static const std::array<Style, kColors> kStyles{{
        {"color_1", "red", "circle", Palette::kBubbles[0]},
        {"color_2", "orange", "triangle", Palette::kBubbles[1]},
        {"color_3", "yellow", "square", Palette::kBubbles[2]},
        {"color_4", "green", "diamond", Palette::kBubbles[3]},
        {"color_5", "cyan", "star", Palette::kBubbles[4]},
        {"color_6", "blue", "heart", Palette::kBubbles[5]},
        {"color_7", "purple", "cross", Palette::kBubbles[6]},
        {"color_8", "pink", "crescent", Palette::kBubbles[7]},
    }};
    return kStyles;
}

AnyShape BubbleArt::symbol(int index, Vec2 c, float s) {
    switch (index) {
        case 0:  // circle: a ring, so it cannot be mistaken for the highlight
            return Ring{c, 0.64f * s, 0.22f * s};
        case 1:  // triangle, corners rounded
            return inflate(Polygon::regular({c.x, c.y + 0.16f * s}, 0.92f * s, 3), 0.1f * s);
        case 2:  // square
            return RoundedRect{{c.x - 0.7f * s, c.y - 0.7f * s, c.x + 0.7f * s, c.y + 0.7f * s}, 0.2f * s};
        case 3:  // diamond, taller than wide
            return inflate(Polygon{{{c.x, c.y - 0.98f * s}, {c.x + 0.7f * s, c.y}, {c.x, c.y + 0.98f * s}, {c.x - 0.7f * s, c.y}}},
                           0.06f * s);
        case 4:  // five-pointed star
            return inflate(Polygon::star(c, 0.98f * s, 0.44f * s, 5), 0.06f * s);
        case 5:  // heart
            return Polygon::heart({c.x, c.y + 0.04f * s}, 0.9f * s);
        case 6: {  // cross: a plus sign with round ends
            const float len = 0.82f * s, half = 0.24f * s;
            return unite(Capsule{{c.x - len + half, c.y}, {c.x + len - half, c.y}, half},
                         Capsule{{c.x, c.y - len + half}, {c.x, c.y + len - half}, half});
        }
        default:  // crescent, opening to the upper right
            return cut(Circle{c, 0.9f * s}, Circle{{c.x + 0.42f * s, c.y - 0.3f * s}, 0.74f * s});
    }
}

Canvas BubbleArt::drawBubble(int index, int pixels) {
    const Rgba base = styles()[static_cast<std::size_t>(index % kColors)].base;
    Canvas canvas(pixels, pixels);
    const float half = static_cast<float>(pixels) * 0.5f;
    const Vec2 c{half, half};
    const float R = half - std::max(1.0f, static_cast<float>(pixels) / 60.0f);
    const float px = static_cast<float>(pixels) / static_cast<float>(kPixels);  // 1 at full size
    const Circle body{c, R};

    // The sphere: lit from the upper left, falling off to a deep shade.
    canvas.fill(body, RadialGradient{{c.x - 0.38f * R, c.y - 0.42f * R}, 1.6f * R,
                                     Gradient{{0.0f, lighten(base, 0.5f)},
                                              {0.3f, lighten(base, 0.12f)},
                                              {0.62f, base},
                                              {1.0f, darken(base, 0.5f)}}});

    // Light bounced back from below, along the lower right edge.
    canvas.fillSoft(cut(Circle{c, 0.9f * R}, Circle{{c.x - 0.16f * R, c.y - 0.2f * R}, 0.88f * R}), 0.1f * R, body,
                    withAlpha(lighten(base, 0.55f), 0.45f));

    // The symbol: light, with a soft dark edge so it reads on yellow too.
    const AnyShape sym = symbol(index, {c.x, c.y + 0.05f * R}, 0.42f * R);
    // Light bubbles (yellow, cyan) need a firmer edge than dark ones.
    const float luma = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
    canvas.fillSoft(inflate(sym, 2.2f * px), 2.0f * px, withAlpha(darken(base, 0.6f), 0.35f + 0.45f * luma));
    canvas.fill(sym, withAlpha(mix(Palette::kWhite, base, 0.1f), 0.93f));

    // Thin darker rim.
    canvas.fill(Ring{c, R - 1.6f * px, 1.6f * px}, withAlpha(darken(base, 0.62f), 0.75f));

    // Gloss: a soft oval and a small bright spot at the upper left.
    canvas.fillSoft(Ellipse{{c.x - 0.32f * R, c.y - 0.47f * R}, 0.42f * R, 0.23f * R, -0.62f}, 0.09f * R, body,
                    withAlpha(Palette::kWhite, 0.8f));
    canvas.fill(Circle{{c.x - 0.5f * R, c.y - 0.5f * R}, 0.075f * R}, withAlpha(Palette::kWhite, 0.95f));
    return canvas;
}

Canvas BubbleArt::drawEmptyBall(int pixels) {
    Canvas canvas(pixels, pixels);
    const float half = static_cast<float>(pixels) * 0.5f;
    const Vec2 c{half, half};
    const float px = static_cast<float>(pixels) / static_cast<float>(kPixels);
    const float R = half - 2.0f * px;
    canvas.fill(Circle{c, R}, RadialGradient{c, R, Gradient{withAlpha(Palette::kWhite, 0.02f), withAlpha(Palette::kWhite, 0.12f)}});
    canvas.fill(Ring{c, R - 2.5f * px, 2.2f * px}, withAlpha(Palette::kWhite, 0.38f));
    canvas.fill(Ellipse{{c.x - 0.34f * R, c.y - 0.46f * R}, 0.3f * R, 0.14f * R, -0.62f}, withAlpha(Palette::kWhite, 0.18f));
    return canvas;
}

Texture BubbleArt::bubble(int index) {
    const Style& s = styles()[static_cast<std::size_t>(index % kColors)];
    return Texture::fromCanvas(std::string(s.name), drawBubble(index), kDesignSize, kDesignSize);
}

Texture BubbleArt::emptyBall() { return Texture::fromCanvas("empty", drawEmptyBall(), kDesignSize, kDesignSize); }

}  // namespace Art
