#include "art/PanelArt.hpp"

#include <array>
#include <cmath>
#include <utility>

#include "art/BubbleArt.hpp"
#include "art/Gradient.hpp"
#include "art/Palette.hpp"

namespace Art {

namespace {

// A picture of designW x designH units at `scale` pixels a unit. Its
// drawing is a function of the canvas, called once per band of rows
// (Texture::drawn), so no panel ever needs a float canvas of its full size.
struct Surface {
    float designW, designH;
    float s = 1;  // pixels per design unit
    Surface(float w, float h, float scale) : designW(w), designH(h), s(scale) {}
    // Design units to pixels.
    float u(float v) const { return v * s; }
    Box box(float x0, float y0, float x1, float y1) const { return {x0 * s, y0 * s, x1 * s, y1 * s}; }

    template <class Draw>
    Texture drawn(std::string name, bool dither, Draw&& draw) const {
        return Texture::drawn(std::move(name), static_cast<int>(std::lround(designW * s)), static_cast<int>(std::lround(designH * s)),
                              designW, designH, dither, std::forward<Draw>(draw));
    }
};

// The deep blue to violet backdrop of every page, with a few faint, blurred
// bubbles drifting in it. Drawn at half size: it holds nothing sharp.
Texture background() {
    const Surface g(480, 800, 0.5f);
    return g.drawn("background", true, [&](Canvas& c) {
        c.fill(RoundedRect{g.box(0, 0, 480, 800), 0},
               LinearGradient{{0, 0}, {0, g.u(800)}, Gradient{{0, Palette::kNightTop}, {0.55f, Palette::kNightMiddle}, {1, Palette::kNightBottom}}});
        // A soft glow behind the upper middle, where the field is.
        c.fillSoft(Ellipse{{g.u(240), g.u(300)}, g.u(250), g.u(330), 0}, g.u(80), withAlpha(rgb(0x4a63d8), 0.22f));
        struct Orb {
            float x, y, r, alpha;
        };
        constexpr std::array<Orb, 9> kOrbs{{{60, 110, 46, 0.07f}, {420, 70, 30, 0.06f}, {395, 300, 60, 0.05f},
                                            {70, 430, 36, 0.06f}, {250, 540, 24, 0.05f}, {430, 600, 42, 0.06f},
                                            {120, 700, 56, 0.05f}, {330, 760, 28, 0.06f}, {200, 210, 18, 0.05f}}};
        for (const Orb& o : kOrbs) {
            const Rgba tint = withAlpha(Palette::kWhite, o.alpha * 1.6f);
            c.fillSoft(Ring{{g.u(o.x), g.u(o.y)}, g.u(o.r), g.u(2.5f)}, g.u(3), tint);
            c.fillSoft(Circle{{g.u(o.x - o.r * 0.35f), g.u(o.y - o.r * 0.4f)}, g.u(o.r * 0.18f)}, g.u(3), tint, 0.8f);
        }
    });
}

// The well of the playing field: covers the page from (0, 0) to (480, 630);
// the game area (468 x 614 at (6, 8)) lies inside its border.
Texture fieldFrame() {
    const Surface g(480, 630, 1.0f);
    return g.drawn("field_frame", false, [&](Canvas& c) {
        const Box area = g.box(6, 8, 474, 622);
        const float r = g.u(18);
        c.fill(RoundedRect{area, r}, LinearGradient{{0, area.y0}, {0, area.y1},
                                                    Gradient{withAlpha(rgb(0x0b0a33), 0.42f), withAlpha(rgb(0x0b0a33), 0.22f)}});
        // Inner shadow along the top edge.
        c.fillSoft(cut(RoundedRect{area.grown(g.u(20)), r + g.u(20)}, translate(RoundedRect{area, r}, {0, g.u(6)})), g.u(8),
                   RoundedRect{area, r}, withAlpha(Palette::kShadow, 0.6f));
        // The rim: a light line with a darker line outside it.
        c.fill(cut(RoundedRect{area.grown(g.u(4)), r + g.u(4)}, RoundedRect{area, r}), withAlpha(Palette::kBarBottom, 0.9f));
        c.fill(cut(RoundedRect{area.grown(g.u(2.2f)), r + g.u(2.2f)}, RoundedRect{area.grown(g.u(0.2f)), r}),
               LinearGradient{{0, area.y0}, {0, area.y1}, Gradient{withAlpha(Palette::kBarRim, 0.95f), withAlpha(Palette::kBarRim, 0.5f)}});
    });
}

// The bar at the bottom of the pages, from y 624 to 800. On the playing page
// ("bottom_frame") it has a tray for the shots-left markers (x 8 to 204),
// the launcher's well at x 240 and the preview's socket at x 298, all
// centred on y 656 (32 below its top); the other pages use the plain bar
// ("bottom_bar").
Texture bottomFrame(bool wells) {
    const Surface g(480, 176, 1.5f);
    return g.drawn(wells ? "bottom_frame" : "bottom_bar", false, [&](Canvas& c) {
        const float rowY = g.u(32);
        const Box bar = g.box(0, 0, 480, 176 + 30);  // the lower corners fall off the page
        c.fill(RoundedRect{bar, g.u(22)}, LinearGradient{{0, 0}, {0, g.u(176)}, Gradient{Palette::kBarTop, Palette::kBarBottom}});
        c.fill(cut(RoundedRect{bar, g.u(22)}, translate(RoundedRect{bar, g.u(22)}, {0, g.u(3)})), withAlpha(Palette::kBarRim, 0.95f));
        auto well = [&](const auto& shape) {
            c.fill(shape, LinearGradient{{0, rowY - g.u(24)}, {0, rowY + g.u(24)}, Gradient{withAlpha(Palette::kInk, 0.75f), withAlpha(Palette::kInk, 0.45f)}});
            c.fillSoft(cut(inflate(shape, g.u(12)), translate(shape, {0, g.u(3)})), g.u(3), shape, withAlpha(Palette::kShadow, 0.7f));
            c.fill(cut(inflate(shape, g.u(1.6f)), shape), withAlpha(Palette::kBarRim, 0.55f));
        };
        if (!wells) return;
        well(RoundedRect{g.box(7, 10, 205, 54), g.u(22)});
        well(Circle{{g.u(240), rowY}, g.u(27)});
        well(Circle{{g.u(298), rowY}, g.u(19)});
    });
}

struct PanelLook {
    Rgba top, bottom, border, borderDark;
    bool header = false;
};

// A rounded panel of (w, h) design units with a drop shadow, centred in a
// texture `pad` larger on every side.
Texture roundedPanel(std::string name, float w, float h, float pad, float radius, const PanelLook& look, float scale) {
    const Surface g(w + 2 * pad, h + 2 * pad, scale);
    return g.drawn(std::move(name), false, [&](Canvas& c) {
        const Box body = g.box(pad, pad, pad + w, pad + h);
        const float r = g.u(radius);
        c.shadow(RoundedRect{body, r}, {0, g.u(6)}, g.u(10), withAlpha(Palette::kShadow, 0.6f));
        c.fill(RoundedRect{body, r}, LinearGradient{{0, body.y0}, {0, body.y1}, Gradient{look.border, look.borderDark}});
        const Box inside = body.grown(-g.u(5));
        c.fill(RoundedRect{inside, r - g.u(5)}, LinearGradient{{0, inside.y0}, {0, inside.y1}, Gradient{look.top, look.bottom}});
        if (look.header) {
            // A band across the top for the window's heading.
            Canvas band = Canvas::like(c);
            band.fill(RoundedRect{{inside.x0, inside.y0, inside.x1, inside.y0 + g.u(58)}, 0},
                      LinearGradient{{0, inside.y0}, {0, inside.y0 + g.u(58)}, Gradient{lighten(look.border, 0.12f), look.borderDark}});
            band.clip(RoundedRect{inside, r - g.u(5)});
            c.draw(band, 0, 0);
            c.fill(RoundedRect{{inside.x0, inside.y0 + g.u(58), inside.x1, inside.y0 + g.u(61)}, 0}, withAlpha(look.borderDark, 0.8f));
        }
        // A light line just inside the top edge.
        c.fill(cut(RoundedRect{inside, r - g.u(5)}, translate(RoundedRect{inside, r - g.u(5)}, {0, g.u(2.5f)})), withAlpha(Palette::kWhite, 0.6f));
    });
}

// A dark, inset pill for numbers on the backdrop.
Texture numberFrame(std::string name, float w, float h) {
    const Surface g(w + 8, h + 8, 2.0f);
    return g.drawn(std::move(name), false, [&](Canvas& c) {
        const Box body = g.box(4, 4, 4 + w, 4 + h);
        const float r = g.u(h * 0.5f);
        c.fill(RoundedRect{body, r}, LinearGradient{{0, body.y0}, {0, body.y1}, Gradient{withAlpha(Palette::kInk, 0.8f), withAlpha(Palette::kInk, 0.55f)}});
        c.fillSoft(cut(RoundedRect{body.grown(g.u(10)), r + g.u(10)}, translate(RoundedRect{body, r}, {0, g.u(3)})), g.u(3),
                   RoundedRect{body, r}, withAlpha(Palette::kShadow, 0.7f));
        c.fill(cut(RoundedRect{body.grown(g.u(2)), r + g.u(2)}, RoundedRect{body, r}), withAlpha(Palette::kBarRim, 0.8f));
    });
}

// The toast's background in three pieces laid side by side: a rounded left
// end (25 wide), a middle stretched to the text's width (10) and a rounded
// right end (25), all 48 high.
Texture tipPiece(std::string name, int part) {
    const float widths[3] = {25, 10, 25};
    const float w = widths[part], h = 48;
    const Surface g(w, h, 2.0f);
    return g.drawn(std::move(name), false, [&](Canvas& c) {
        // The whole pill in piece coordinates: the ends carry its round caps.
        const float x0 = part == 0 ? 0.0f : -g.u(100);
        const float x1 = part == 2 ? g.u(w) : g.u(w + 100);
        const RoundedRect pill{{x0 + g.u(1), g.u(1), x1 - g.u(1), g.u(h - 1)}, g.u(h * 0.5f - 1)};
        c.fill(pill, LinearGradient{{0, 0}, {0, g.u(h)}, Gradient{rgb(0x3a2a8c), Palette::kInk}});
        c.fill(cut(pill, RoundedRect{{x0 + g.u(3), g.u(3), x1 - g.u(3), g.u(h - 3)}, g.u(h * 0.5f - 3)}), withAlpha(Palette::kBarRim, 0.85f));
    });
}

// Three bubbles in a heap, for the bottom bar of the menu pages.
Texture bottomIcon() {
    const Surface g(110, 76, 2.0f);
    const int big = static_cast<int>(g.u(44)), small = static_cast<int>(g.u(36));
    struct Ball {
        int color;
        float x, y;
        int px;
    };
    const std::array<Ball, 3> balls{{{5, 18, 36, small}, {0, 56, 36, small}, {3, 36, 2, big}}};
    // Drawn once: the picture below is drawn a band of rows at a time.
    const std::array<Canvas, 3> pictures{BubbleArt::drawBubble(balls[0].color, balls[0].px),
                                         BubbleArt::drawBubble(balls[1].color, balls[1].px),
                                         BubbleArt::drawBubble(balls[2].color, balls[2].px)};
    return g.drawn("bottom_icon", false, [&](Canvas& c) {
        for (std::size_t i = 0; i < balls.size(); ++i) {
            const Ball& b = balls[i];
            const Canvas& ball = pictures[i];
            c.shadow(Circle{{g.u(b.x) + static_cast<float>(b.px) * 0.5f, g.u(b.y) + static_cast<float>(b.px) * 0.5f}, static_cast<float>(b.px) * 0.45f},
                     {0, g.u(2)}, g.u(3), withAlpha(Palette::kShadow, 0.5f));
            c.draw(ball, static_cast<int>(g.u(b.x)), static_cast<int>(g.u(b.y)));
        }
    });
}

const PanelLook kCream{Palette::kPanelTop, Palette::kPanelBottom, Palette::kPanelBorder, Palette::kPanelBorderDark, false};
const PanelLook kWindow{Palette::kPanelTop, Palette::kPanelBottom, Palette::kPanelBorder, Palette::kPanelBorderDark, true};
const PanelLook kViolet{rgb(0x6a4ee0), rgb(0x3b2399), Palette::kGold, Palette::kGoldDeep, false};

}  // namespace

std::vector<std::string> PanelArt::names() {
    return {"background", "field_frame", "bottom_frame", "bottom_bar", "panel_window", "panel_tip", "panel_help",
            "frame_score", "frame_level", "tip_left", "tip_center", "tip_right", "bottom_icon",
            "panel_popup", "frame_banner"};
}

Texture PanelArt::panel(std::string_view name) {
    if (name == "background") return background();
    if (name == "field_frame") return fieldFrame();
    if (name == "bottom_frame") return bottomFrame(true);
    if (name == "bottom_bar") return bottomFrame(false);
    // Pause, cleared and failed windows: 360 x 320 with a heading band.
    if (name == "panel_window") return roundedPanel("panel_window", 360, 320, 22, 28, kWindow, 1.25f);
    // The level banner: 320 x 120, violet with a gold rim.
    if (name == "panel_tip") return roundedPanel("panel_tip", 320, 120, 20, 30, kViolet, 1.5f);
    // The help page's text panel: 440 x 480.
    if (name == "panel_help") return roundedPanel("panel_help", 440, 480, 20, 26, kCream, 1.0f);
    if (name == "frame_score") return numberFrame("frame_score", 170, 46);
    if (name == "frame_level") return numberFrame("frame_level", 110, 46);
    if (name == "tip_left") return tipPiece("tip_left", 0);
    if (name == "tip_center") return tipPiece("tip_center", 1);
    if (name == "tip_right") return tipPiece("tip_right", 2);
    if (name == "bottom_icon") return bottomIcon();
    // The recommendation pop-up: 240 x 226 with a heading band.
    if (name == "panel_popup") return roundedPanel("panel_popup", 240, 226, 16, 24, kWindow, 1.5f);
    // The cross-promotion banner's caption window (120 x 25 inside).
    if (name == "frame_banner") return numberFrame("frame_banner", 126, 29);
    return {};
}

}  // namespace Art
