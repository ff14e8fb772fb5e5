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

// Letters touch outline to outline: a glyph's width in the table is its
// advance plus one outline, in design units.
float designWidth(float advancePixels, const FontLook& look) { return advancePixels / GlyphFont::kPixelScale + look.outlineDesign; }

Texture buildFont(std::string name, const GlyphSource& font, const FontLook& look) {
    const float s = GlyphFont::kPixelScale;
    const int cell = static_cast<int>(std::lround(GlyphFont::kCellDesignSize * s));
    const float em = GlyphFont::kEmDesign * s;
    const float cap = font.capHeight(em);
    std::vector<float> widths;
    widths.reserve(GlyphFont::kGlyphCount);
    // Each glyph on a canvas of its own: nothing of it reaches the next cell.
    Texture t = Texture::cells(std::move(name), cell, cell, GlyphFont::kColumns, GlyphFont::kRows, GlyphFont::kCellDesignSize,
                               GlyphFont::kCellDesignSize, [&](int i, Canvas& glyph) {
                                   if (i >= GlyphFont::kGlyphCount) return;  // the sheet's spare cells stay empty
                                   const char c = GlyphFont::kCharacters[static_cast<std::size_t>(i)];
                                   const float advance = font.advance(c, em);
                                   widths.push_back(designWidth(advance, look));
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

FontLook font1Look() { return outlinedLook(Gradient{Palette::kWhite, rgb(0xe4dcff)}, Palette::kInk); }
FontLook font2Look() {
    return outlinedLook(Gradient{{0, Palette::kGoldLight}, {0.45f, Palette::kGold}, {1, Palette::kGoldDeep}}, Palette::kGoldInk);
}

}  // namespace

std::vector<float> GlyphFont::widths(std::string_view name, const GlyphSource& font) {
    if (name != "font1" && name != "font2") return {};
    const FontLook look = name == "font1" ? font1Look() : font2Look();
    std::vector<float> out;
    out.reserve(kGlyphCount);
    for (char c : kCharacters) out.push_back(designWidth(font.advance(c, kEmDesign * kPixelScale), look));
    return out;
}

Texture GlyphFont::font1(const GlyphSource& font) {
    return buildFont("font1", font, font1Look());
}

Texture GlyphFont::font2(const GlyphSource& font) {
    return buildFont("font2", font, font2Look());
}

}  // namespace Art
