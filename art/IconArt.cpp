/*
 * Builds each interface icon as a set of simple shapes and paints it into a texture. icon() parses
 * the texture name, asks shape() whether the symbol exists, then has draw() build it again at
 * pixel size. The sound-off mark takes its own path, with its own size and colours. Measures in
 * shape() are fractions of s around c, with y growing downwards, so one description serves every
 * scale.
 */
#include "art/IconArt.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "art/Gradient.hpp"
#include "art/Palette.hpp"

namespace Art {

namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// The shaft starts at 0.1 s, inside the head, whose base lies at 0.02 s, so the two parts join
// without a gap. dir mirrors the x offsets only, which makes both arrows the same size.
ShapeSet arrow(Vec2 c, float s, float dir) {
    // dir -1 points left, +1 right.
    const float tipX = c.x + dir * 0.66f * s, baseX = c.x + dir * 0.02f * s;
    ShapeSet set;
    set.parts.push_back(inflate(Polygon{{{tipX, c.y}, {baseX, c.y - 0.52f * s}, {baseX, c.y + 0.52f * s}}}, 0.06f * s));
    set.parts.push_back(Capsule{{c.x + dir * 0.1f * s, c.y}, {c.x - dir * 0.56f * s, c.y}, 0.17f * s});
    return set;
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run. A name added here also
// needs a branch in shape(), or icon() returns an empty texture for it.
const std::array<std::string_view, 10>& IconArt::names() {
    static const std::array<std::string_view, 10> kNames{"pause", "home", "sound", "play", "help",
                                                         "highscore", "back", "next", "again", "settings"};
    return kNames;
}

ShapeSet IconArt::shape(std::string_view icon, Vec2 c, float s) {
    ShapeSet set;
    auto add = [&set](AnyShape shape) { set.parts.push_back(std::move(shape)); };
    if (icon == "pause") {
        add(RoundedRect{{c.x - 0.46f * s, c.y - 0.56f * s, c.x - 0.12f * s, c.y + 0.56f * s}, 0.1f * s});
        add(RoundedRect{{c.x + 0.12f * s, c.y - 0.56f * s, c.x + 0.46f * s, c.y + 0.56f * s}, 0.1f * s});
    } else if (icon == "home") {
        const auto roof = inflate(Polygon{{{c.x, c.y - 0.66f * s}, {c.x + 0.66f * s, c.y - 0.02f * s}, {c.x - 0.66f * s, c.y - 0.02f * s}}},
                                  0.07f * s);
        const RoundedRect body{{c.x - 0.44f * s, c.y - 0.2f * s, c.x + 0.44f * s, c.y + 0.6f * s}, 0.08f * s};
        const RoundedRect door{{c.x - 0.14f * s, c.y + 0.16f * s, c.x + 0.14f * s, c.y + 0.7f * s}, 0.06f * s};
        // The door is cut after roof and body are joined, and it reaches down to 0.7 s, past the
        // body's 0.6 s, so no strip of wall is left beneath it.
        add(cut(unite(roof, body), door));
    } else if (icon == "sound") {
        add(RoundedRect{{c.x - 0.62f * s, c.y - 0.22f * s, c.x - 0.28f * s, c.y + 0.22f * s}, 0.06f * s});
        add(inflate(Polygon{{{c.x - 0.34f * s, c.y - 0.2f * s}, {c.x + 0.02f * s, c.y - 0.5f * s},
                             {c.x + 0.02f * s, c.y + 0.5f * s}, {c.x - 0.34f * s, c.y + 0.2f * s}}},
                    0.05f * s));
        add(Arc{{c.x + 0.04f * s, c.y}, 0.3f * s, 0.08f * s, 50 * kDeg, 130 * kDeg});
        add(Arc{{c.x + 0.04f * s, c.y}, 0.56f * s, 0.08f * s, 45 * kDeg, 135 * kDeg});
    } else if (icon == "play") {
        add(inflate(Polygon::regular({c.x + 0.12f * s, c.y}, 0.56f * s, 3, 90 * kDeg), 0.1f * s));
    } else if (icon == "help") {
        const Vec2 hook{c.x, c.y - 0.3f * s};
        const float r = 0.32f * s, w = 0.14f * s;
        add(Arc{hook, r, w, -90 * kDeg, 180 * kDeg});
        add(Capsule{{c.x, hook.y + r}, {c.x, c.y + 0.2f * s}, w});
        add(Circle{{c.x, c.y + 0.56f * s}, 0.15f * s});
    } else if (icon == "highscore") {
        const Intersect<Circle, RoundedRect> bowl{Circle{{c.x, c.y - 0.56f * s}, 0.52f * s},
                                                  RoundedRect{{c.x - 0.7f * s, c.y - 0.64f * s, c.x + 0.7f * s, c.y + 0.2f * s}, 0}};
        add(bowl);
        add(Arc{{c.x - 0.48f * s, c.y - 0.42f * s}, 0.17f * s, 0.07f * s, 180 * kDeg, 360 * kDeg});
        add(Arc{{c.x + 0.48f * s, c.y - 0.42f * s}, 0.17f * s, 0.07f * s, 0, 180 * kDeg});
        add(RoundedRect{{c.x - 0.09f * s, c.y - 0.1f * s, c.x + 0.09f * s, c.y + 0.36f * s}, 0});
        add(RoundedRect{{c.x - 0.38f * s, c.y + 0.32f * s, c.x + 0.38f * s, c.y + 0.56f * s}, 0.07f * s});
    } else if (icon == "back") {
        set = arrow(c, s, -1);
    } else if (icon == "next") {
        set = arrow(c, s, 1);
    } else if (icon == "again") {
        const float r = 0.5f * s;
        add(Arc{c, r, 0.15f * s, 55 * kDeg, 350 * kDeg});
        // The end of the arc, with 0 degrees at the top and angles running clockwise: about 0.09 s
        // left of c and 0.49 s above it. The arrowhead is built around this point, so the 350 here
        // and in the arc must change together.
        const Vec2 top{c.x + r * std::sin(350 * kDeg), c.y - r * std::cos(350 * kDeg)};
        add(inflate(Polygon{{{top.x + 0.34f * s, top.y}, {top.x - 0.06f * s, top.y - 0.32f * s}, {top.x - 0.06f * s, top.y + 0.32f * s}}},
                    0.05f * s));
    } else if (icon == "settings") {
        // A cog: a thick ring with eight short teeth.
        add(Ring{c, 0.36f * s, 0.15f * s});
        for (int k = 0; k < 8; ++k) {
            const Vec2 d{std::sin(static_cast<float>(k) * 45 * kDeg), -std::cos(static_cast<float>(k) * 45 * kDeg)};
            add(Capsule{c + d * (0.5f * s), c + d * (0.62f * s), 0.12f * s});
        }
    }
    return set;
}

void IconArt::draw(Canvas& canvas, std::string_view icon, Vec2 c, float s) {
    const ShapeSet set = shape(icon, c, s);
    canvas.shadow(set, {0, 0.09f * s}, 0.12f * s, withAlpha(Palette::kInk, 0.55f));
    canvas.fill(set, LinearGradient{{0, c.y - s}, {0, c.y + s}, Gradient{Palette::kWhite, rgb(0xe6e0ff)}});
}

Texture IconArt::icon(std::string_view textureName) {
    // Tested before the prefix, since this name also begins with "icon_" and shape() knows no
    // "sound_off". The canvas is 64 * 3 * 0.75 = 144 pixels a side.
    if (textureName == "icon_sound_off") {
        const int px = static_cast<int>(kSoundOffDesignSize * kPixelScale * 0.75f);  // a mark: 2.25x is plenty
        Canvas canvas(px, px);
        const float h = static_cast<float>(px) * 0.5f;
        const Vec2 c{h, h};
        const float r = h * 0.78f, w = h * 0.09f;
        const float a = 45 * kDeg;
        const Union<Ring, Capsule> mark{Ring{c, r, w}, Capsule{{c.x - r * std::sin(a), c.y - r * std::cos(a)}, {c.x + r * std::sin(a), c.y + r * std::cos(a)}, w}};
        // Shadow, white rim, then the red mark: the rim is the same shape grown by 0.45 w, about
        // 2.9 pixels, and shows only where the red does not cover it.
        canvas.shadow(mark, {0, w * 0.5f}, w, withAlpha(Palette::kInk, 0.5f));
        canvas.fill(inflate(mark, w * 0.45f), Palette::kWhite);
        canvas.fill(mark, LinearGradient{{0, 0}, {0, static_cast<float>(px)}, Gradient{rgb(0xff5a5f), rgb(0xc81e2a)}});
        return Texture::fromCanvas(std::string(textureName), canvas, kSoundOffDesignSize, kSoundOffDesignSize);
    }
    constexpr std::string_view kPrefix = "icon_";
    if (textureName.substr(0, kPrefix.size()) != kPrefix) return {};
    const std::string_view icon = textureName.substr(kPrefix.size());
    // Only the presence of parts matters here, so position and size are arbitrary. The bare prefix
    // leaves an empty name and ends here too.
    if (shape(icon, {}, 1).parts.empty()) return {};
    const int px = static_cast<int>(kDesignSize * kPixelScale);
    Canvas canvas(px, px);
    const float h = static_cast<float>(px) * 0.5f;
    // The canvas is 120 pixels a side, so h = 60: the symbol gets s = 48 and its centre sits at y
    // = 58.2, leaving slightly more room below, where the shadow is offset.
    draw(canvas, icon, {h, h - 0.03f * h}, h * 0.8f);
    return Texture::fromCanvas(std::string(textureName), canvas, kDesignSize, kDesignSize);
}

}  // namespace Art
