#include "art/ButtonArt.hpp"

#include <array>
#include <cmath>
#include <string>

#include "art/Gradient.hpp"
#include "art/IconArt.hpp"
#include "art/Palette.hpp"

namespace Art {

namespace {

struct ButtonKind {
    std::string_view name;
    Rgba color;
    float width, height;    // face, design units
    std::string_view icon;  // round buttons
};

constexpr std::array<ButtonKind, 8> kWide{{
    {"button_wide_green", Palette::kButtonGreen, 220, 64, {}},
    {"button_wide_blue", Palette::kButtonBlue, 220, 64, {}},
    {"button_wide_orange", Palette::kButtonOrange, 220, 64, {}},
    {"button_wide_red", Palette::kButtonRed, 220, 64, {}},
    {"button_green", Palette::kButtonGreen, 180, 54, {}},
    {"button_blue", Palette::kButtonBlue, 180, 54, {}},
    {"button_orange", Palette::kButtonOrange, 180, 54, {}},
    {"button_red", Palette::kButtonRed, 180, 54, {}},
}};

constexpr float kRoundSize = 64;
constexpr float kDepth = 5;    // height of the base under the face, design units
constexpr float kMargin = 6;  // room for the shadow
// Wide faces are smooth gradients: 1.5 pixels per unit keep them sharp
// enough and a third of the memory of 2; round ones carry an icon.
constexpr float kWideScale = 1.5f;
constexpr float kRoundScale = 2.0f;

Rgba roundColor(std::string_view icon) {
    if (icon == "play" || icon == "next" || icon == "again") return Palette::kButtonGreen;
    if (icon == "highscore") return Palette::kButtonOrange;
    return Palette::kButtonBlue;
}

enum class Look { Up, Down, Over };

// One frame with its face centred at (cx, cy) in the up look.
void drawFrame(Canvas& canvas, const ButtonKind& kind, float cx, float cy, Look look, float s) {
    const float w = kind.width * s, h = kind.height * s, depth = kDepth * s;
    const float radius = kind.icon.empty() ? h * 0.42f : h * 0.5f;
    const float press = look == Look::Down ? depth * 0.8f : 0.0f;
    Rgba base = kind.color;
    if (look == Look::Down) base = darken(base, 0.08f);
    if (look == Look::Over) base = lighten(base, 0.14f);

    const Box face{cx - w * 0.5f, cy - h * 0.5f + press, cx + w * 0.5f, cy + h * 0.5f + press};
    const Box bottom{face.x0, cy - h * 0.5f + depth, face.x1, cy + h * 0.5f + depth};
    // Shadow under the whole button, smaller while pressed.
    const float lift = look == Look::Down ? 0.5f : 1.0f;
    canvas.shadow(RoundedRect{bottom, radius}, {0, 2.0f * s * lift}, 3.0f * s * lift, withAlpha(Palette::kShadow, 0.55f));
    // The base: the darker slab the face stands on.
    canvas.fill(RoundedRect{bottom, radius}, darken(base, 0.45f));
    // The face: a dark edge, then the lit surface inside it.
    canvas.fill(RoundedRect{face, radius}, darken(base, 0.35f));
    const Box inner = face.grown(-1.5f * s);
    canvas.fill(RoundedRect{inner, radius - 1.5f * s},
                LinearGradient{{0, inner.y0}, {0, inner.y1},
                               Gradient{{0, lighten(base, 0.32f)}, {0.5f, base}, {1, darken(base, 0.12f)}}});
    // Gloss over the upper half.
    const Box gloss{inner.x0 + 0.06f * h, inner.y0 + 0.06f * h, inner.x1 - 0.06f * h, inner.y0 + inner.height() * 0.5f};
    canvas.fill(RoundedRect{gloss, std::max(radius - 0.1f * h, 1.0f)},
                LinearGradient{{0, gloss.y0}, {0, gloss.y1},
                               Gradient{withAlpha(Palette::kWhite, look == Look::Over ? 0.5f : 0.38f), withAlpha(Palette::kWhite, 0.04f)}});
    if (!kind.icon.empty()) IconArt::draw(canvas, kind.icon, {cx, cy + press}, h * 0.3f);
}

Texture drawButton(const ButtonKind& kind) {
    const float s = kind.icon.empty() ? kWideScale : kRoundScale;
    const float cellW = kind.width + 2 * kMargin, cellH = kind.height + 2 * (kMargin + kDepth);
    const int cw = static_cast<int>(std::lround(cellW * s)), ch = static_cast<int>(std::lround(cellH * s));
    const std::array<Look, 3> looks{Look::Up, Look::Down, Look::Over};
    return Texture::cells(std::string(kind.name), cw, ch, 3, 1, cellW, cellH, [&](int i, Canvas& cell) {
        drawFrame(cell, kind, static_cast<float>(cw) * 0.5f, static_cast<float>(ch) * 0.5f, looks[static_cast<std::size_t>(i)], s);
    });
}

// The focus ring: a gold band with a soft glow, kFocusGap outside the face
// of a wide or a round button (the same corner rule as the faces), on a
// picture kFocusPad larger than the face on every side.
struct FocusKind {
    std::string_view name;
    float width, height;  // the face it goes round, design units
    bool round;
};

constexpr std::array<FocusKind, 2> kFocus{{
    {ButtonArt::kFocusWide, 220, 64, false},
    {ButtonArt::kFocusRound, kRoundSize, kRoundSize, true},
}};

constexpr float kFocusGap = 3.0f;
constexpr float kFocusBand = 3.5f;

Texture drawFocus(const FocusKind& kind) {
    const float s = kRoundScale;
    const float w = kind.width + 2 * ButtonArt::kFocusPad, h = kind.height + 2 * ButtonArt::kFocusPad;
    const int pw = static_cast<int>(std::lround(w * s)), ph = static_cast<int>(std::lround(h * s));
    return Texture::drawn(std::string(kind.name), pw, ph, w, h, false, [&](Canvas& c) {
        const float cx = static_cast<float>(pw) * 0.5f, cy = static_cast<float>(ph) * 0.5f;
        const float fw = kind.width * s, fh = kind.height * s;
        const float radius = kind.round ? fh * 0.5f : fh * 0.42f;
        const Box face{cx - fw * 0.5f, cy - fh * 0.5f, cx + fw * 0.5f, cy + fh * 0.5f};
        const float in = kFocusGap * s, out = (kFocusGap + kFocusBand) * s;
        const auto band = cut(RoundedRect{face.grown(out), radius + out}, RoundedRect{face.grown(in), radius + in});
        // Glow first, outside and inside the band, then the band lit from
        // above like the faces, then a thin white shine along its middle.
        c.fillSoft(band, 3.0f * s, withAlpha(Palette::kGold, 0.75f));
        c.fill(band, LinearGradient{{0, face.y0 - out}, {0, face.y1 + out},
                                    Gradient{{0, Palette::kGoldLight}, {0.5f, Palette::kGold}, {1, Palette::kGoldDeep}}});
        const float mid = (kFocusGap + kFocusBand * 0.5f) * s, half = 0.45f * s;
        c.fill(cut(RoundedRect{face.grown(mid + half), radius + mid + half}, RoundedRect{face.grown(mid - half), radius + mid - half}),
               withAlpha(Palette::kWhite, 0.55f));
    });
}

}  // namespace

std::vector<std::string> ButtonArt::names() {
    std::vector<std::string> out;
    for (const ButtonKind& b : kWide) out.emplace_back(b.name);
    for (std::string_view icon : IconArt::names()) out.push_back("button_" + std::string(icon));
    for (const FocusKind& f : kFocus) out.emplace_back(f.name);
    return out;
}

Texture ButtonArt::button(std::string_view name) {
    for (const FocusKind& f : kFocus) {
        if (f.name == name) return drawFocus(f);
    }
    for (const ButtonKind& b : kWide) {
        if (b.name == name) return drawButton(b);
    }
    constexpr std::string_view kPrefix = "button_";
    if (name.substr(0, kPrefix.size()) != kPrefix) return {};
    const std::string_view icon = name.substr(kPrefix.size());
    for (std::string_view known : IconArt::names()) {
        if (known == icon) return drawButton({name, roundColor(icon), kRoundSize, kRoundSize, known});
    }
    return {};
}

}  // namespace Art
