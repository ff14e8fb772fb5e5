#include "art/GlyphFont.hpp"

#include <cmath>
#include <string>

#include "art/Palette.hpp"
#include "art/TextArt.hpp"

namespace Art {

namespace {

struct FontLook {
    TextStyle style;
    float outlineDesign = 0;  // design units
};

Texture buildFont(std::string name, const GlyphSource& font, const FontLook& look) {
    const float s = GlyphFont::kPixelScale;
    const int cell = static_cast<int>(std::lround(GlyphFont::kCellDesignSize * s));
    const float em = GlyphFont::kEmDesign * s;
    const float cap = font.capHeight(em);
    // Letters touch outline to outline: the width table adds one outline.
    const float tracking = look.outlineDesign;
    std::vector<float> widths;
    widths.reserve(GlyphFont::kGlyphCount);
    // Each glyph on a canvas of its own: nothing of it reaches the next cell.
    Texture t = Texture::cells(std::move(name), cell, cell, GlyphFont::kColumns, GlyphFont::kRows, GlyphFont::kCellDesignSize,
                               GlyphFont::kCellDesignSize, [&](int i, Canvas& glyph) {
                                   if (i >= GlyphFont::kGlyphCount) return;  // the sheet's spare cells stay empty
                                   const char c = GlyphFont::kCharacters[static_cast<std::size_t>(i)];
                                   const float advance = font.advance(c, em);
                                   widths.push_back(advance / s + tracking);
                                   const float centre = static_cast<float>(cell) * 0.5f;
                                   TextArt::drawLine(glyph, font, std::string(1, c), em, {centre - advance * 0.5f, centre + cap * 0.5f},
                                                     look.style);
                               });
    t.frames.resize(GlyphFont::kGlyphCount);
    t.glyphWidths = std::move(widths);
    return t;
}

// Both fonts: a 1.6 unit outline and the same soft shadow; they differ in
// fill and outline colour.
FontLook outlinedLook(Gradient fill, Rgba outline) {
    const float s = GlyphFont::kPixelScale;
    FontLook look;
    look.outlineDesign = 1.6f;
    look.style.fill = std::move(fill);
    look.style.outline = outline;
    look.style.outlineWidth = look.outlineDesign * s;
    look.style.shadow = withAlpha(Palette::kShadow, 0.55f);
    look.style.shadowOffset = {0, 1.4f * s};
    look.style.shadowBlur = 1.4f * s;
    return look;
}

}  // namespace

Texture GlyphFont::font1(const GlyphSource& font) {
    return buildFont("font1", font, outlinedLook(Gradient{Palette::kWhite, rgb(0xe4dcff)}, Palette::kInk));
}

Texture GlyphFont::font2(const GlyphSource& font) {
    return buildFont("font2", font,
                     outlinedLook(Gradient{{0, Palette::kGoldLight}, {0.45f, Palette::kGold}, {1, Palette::kGoldDeep}}, Palette::kGoldInk));
}

}  // namespace Art
