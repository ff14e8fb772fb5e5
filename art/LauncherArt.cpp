#include "art/LauncherArt.hpp"

#include <cmath>
#include <numbers>

#include "art/Gradient.hpp"
#include "art/Palette.hpp"

namespace Art {

Texture LauncherArt::launcher() {
    const float s = kPixelScale;
    // Drawn band by band (Texture::drawn): the same pixels without a float
    // canvas of the whole arrow.
    return Texture::drawn("launcher", static_cast<int>(kDesignWidth * s), static_cast<int>(kDesignHeight * s), kDesignWidth, kDesignHeight,
                          false, [&](Canvas& c) {
        const Vec2 centre{kDesignWidth * s * 0.5f, kDesignHeight * s * 0.5f};
        auto at = [&](float dx, float dy) { return Vec2{centre.x + dx * s, centre.y + dy * s}; };

        // The arrow: a tapering shaft from the ring up to a broad head.
        const Polygon shaft{{at(-6.5f, -30), at(6.5f, -30), at(4.5f, -86), at(-4.5f, -86)}};
        const auto head = inflate(Polygon{{at(0, -117), at(18, -84), at(0, -91), at(-18, -84)}}, 1.5f * s);
        const Union<Polygon, decltype(head)> arrow{shaft, head};
        c.shadow(arrow, {0, 0}, 7 * s, withAlpha(Palette::kGoldLight, 0.45f));  // a glow
        c.shadow(arrow, {0, 2 * s}, 3 * s, withAlpha(Palette::kShadow, 0.55f));
        c.fill(inflate(arrow, 1.8f * s), withAlpha(Palette::kInk, 0.9f));
        c.fill(arrow, LinearGradient{at(0, -116), at(0, -30), Gradient{{0, Palette::kWhite}, {0.4f, Palette::kGoldLight}, {1, Palette::kGold}}});

        // The ring around the bubble: gold, lit from above, with notches.
        const Ring ring{centre, 25 * s, 3.6f * s};
        c.shadow(ring, {0, 1.5f * s}, 2.5f * s, withAlpha(Palette::kShadow, 0.6f));
        c.fill(inflate(ring, 1.2f * s), withAlpha(Palette::kInk, 0.9f));
        c.fill(ring, LinearGradient{at(0, -29), at(0, 29), Gradient{{0, Palette::kGoldLight}, {0.5f, Palette::kGold}, {1, Palette::kGoldDeep}}});
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(i) * std::numbers::pi_v<float> / 6.0f;
            const Vec2 p{centre.x + 25 * s * std::sin(a), centre.y - 25 * s * std::cos(a)};
            c.fill(Circle{p, 1.1f * s}, withAlpha(Palette::kGoldInk, 0.55f));
        }
    });
}

Texture LauncherArt::aimDot() {
    const float s = kDotPixelScale;
    const int px = static_cast<int>(kDotDesignSize * s);
    Canvas c(px, px);
    const Vec2 centre{kDotDesignSize * s * 0.5f, kDotDesignSize * s * 0.5f};
    const Circle bead{centre, 3.2f * s};
    // The arrow's glow and dark rim, so the bead reads on the dark backdrop
    // and over the light bubbles alike.
    c.shadow(bead, {0, 0}, 2.4f * s, withAlpha(Palette::kGoldLight, 0.55f));
    c.fill(inflate(bead, 0.9f * s), withAlpha(Palette::kInk, 0.75f));
    c.fill(bead, RadialGradient{{centre.x - 0.9f * s, centre.y - 0.9f * s}, 4.2f * s,
                                Gradient{{0, Palette::kWhite}, {0.55f, Palette::kGoldLight}, {1, Palette::kGold}}});
    return Texture::fromCanvas("aim_dot", c, kDotDesignSize, kDotDesignSize);
}

}  // namespace Art
