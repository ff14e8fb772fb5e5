/*
 * Lays out a single line of text from any glyph source and paints it in layers: shadow, outline,
 * gradient fill, then gloss. Glyphs are rendered and placed first, because the shadow needs the
 * bounds of the whole line before anything is painted. Centring measures with the same advances
 * and tracking that drawing uses, then hands over to the line drawing.
 */
#include "art/TextArt.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Art {

namespace {

// A glyph with its position; grown stays default unless the line is outlined.
struct Placed {
    Glyph fill;
    Glyph grown;
    int x = 0, baseline = 0;  // pen in whole pixels
};

}  // namespace

float TextArt::measure(const GlyphSource& font, std::string_view text, float em, float tracking) {
    float w = 0;
    for (char c : text) w += font.advance(c, em) + tracking;
    // Tracking goes between glyphs only, so the last one is taken back: three advances of 10 with
    // tracking 2 give 34.
    return text.empty() ? 0.0f : w - tracking;
}

float TextArt::drawLine(Canvas& canvas, const GlyphSource& font, std::string_view text, float em, Vec2 pen,
                        const TextStyle& style, float tracking) {
    const bool outlined = style.outline.a > 0 && style.outlineWidth > 0;
    std::vector<Placed> glyphs;
    glyphs.reserve(text.size());
    float x = pen.x;
    const int baseline = static_cast<int>(std::lround(pen.y));
    for (char c : text) {
        Placed p;
        p.fill = font.render(c, em);
        if (outlined) p.grown = font.render(c, em, style.outlineWidth);
        // Only the drawn position is rounded while x keeps its fraction, so errors don't build up:
        // advances of 10.4 land at 0, 10 and 21.
        p.x = static_cast<int>(std::lround(x));
        p.baseline = baseline;
        x += p.fill.advance + tracking;
        glyphs.push_back(std::move(p));
    }
    const float cap = font.capHeight(em);
    const float capLine = static_cast<float>(baseline) - cap;

    if (style.shadow.a > 0) {
        // One mask for the whole line, so the shadows of neighbours merge,
        // just big enough for the glyphs and the blur's spread.
        const int reach = blurReach(style.shadowBlur);
        // Inverted bounds that the first non-empty mask replaces. If the line has none, as with
        // spaces alone, x0 stays above x1 and the shadow is skipped.
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        for (const Placed& p : glyphs) {
            const Glyph& g = outlined ? p.grown : p.fill;
            if (g.mask.empty()) continue;
            x0 = std::min(x0, p.x + g.left);
            y0 = std::min(y0, p.baseline - g.top);
            x1 = std::max(x1, p.x + g.left + g.mask.width());
            y1 = std::max(y1, p.baseline - g.top + g.mask.height());
        }
        if (x0 < x1) {
            x0 -= reach;
            y0 -= reach;
            // x0 and y0 have already moved out by reach, so adding it once more pads the far side
            // too: 10..50 with reach 4 starts at 6 and is 48 wide.
            Mask m(x1 - x0 + reach, y1 - y0 + reach);
            for (const Placed& p : glyphs) {
                const Glyph& g = outlined ? p.grown : p.fill;
                const int gx = p.x + g.left - x0, gy = p.baseline - g.top - y0;
                for (int yy = 0; yy < g.mask.height(); ++yy) {
                    for (int xx = 0; xx < g.mask.width(); ++xx) {
                        float& v = m.at(gx + xx, gy + yy);
                        // The larger coverage wins where boxes overlap; a sum would darken the
                        // overlap and a plain copy would erase the neighbour.
                        v = std::max(v, g.mask.at(xx, yy));
                    }
                }
            }
            m.blur(style.shadowBlur);
            canvas.fillMask(m, x0 + static_cast<int>(std::lround(style.shadowOffset.x)),
                            y0 + static_cast<int>(std::lround(style.shadowOffset.y)), style.shadow);
        }
    }
    if (outlined) {
        // All outlines go down before any fill, otherwise a letter's outline would cover the edge
        // of the one before it.
        for (const Placed& p : glyphs) canvas.fillMask(p.grown.mask, p.x + p.grown.left, p.baseline - p.grown.top, style.outline);
    }
    // Spans cap line to baseline for the whole line, so every letter has the same colour at the
    // same height.
    const LinearGradient fill{{0, capLine}, {0, static_cast<float>(baseline)}, style.fill};
    for (const Placed& p : glyphs) {
        const int gx = p.x + p.fill.left, gy = p.baseline - p.fill.top;
        canvas.fillMask(p.fill.mask, gx, gy, fill);
        if (style.gloss.a > 0) {
            // The gloss lies on the letter's upper part only.
            Mask upper = p.fill.mask;
            for (int yy = 0; yy < upper.height(); ++yy) {
                const float t = (static_cast<float>(gy + yy) + 0.5f - capLine) / cap;
                // Full strength down to a quarter of the cap height, then fading to nothing at
                // half: t = 0.375 gives 0.5.
                const float k = std::clamp((0.5f - t) * 4.0f, 0.0f, 1.0f);
                for (int xx = 0; xx < upper.width(); ++xx) upper.at(xx, yy) *= k;
            }
            canvas.fillMask(upper, gx, gy, style.gloss);
        }
    }
    return x - tracking;
}

void TextArt::drawCentred(Canvas& canvas, const GlyphSource& font, std::string_view text, float em, Vec2 centre,
                          const TextStyle& style, float tracking) {
    const float w = measure(font, text, em, tracking);
    const float cap = font.capHeight(em);
    drawLine(canvas, font, text, em, {centre.x - w * 0.5f, centre.y + cap * 0.5f}, style, tracking);
}

}  // namespace Art
