#pragma once
// The two bitmap fonts of the game, "font1" and "font2": the 47 characters
// A-Z, 0-9, ",", ".", "!", "?", the space, then "(", ")", "-", "/", ":" and
// "'", in that order (a character's index in the set is its glyph index),
// each in a cell of one sheet, and the width table the text layout advances
// by. The first 41 are the text layout's default set, the space at its
// blank index 40; the six after it are reached by giving the layout the
// whole set (the "Font" template does, see art/scenes/stage.json).
//
// Layout of a sheet: 8 columns by 6 rows of equal cells, glyph i in cell i
// (row by row from the top left; cell 47 stays empty). A glyph is drawn
// centred horizontally on its cell over its table width, with its capitals
// centred vertically, so the text layout can place each glyph's centre at
// (x + width / 2, row centre). The table holds design units at the font's
// natural size (scale 1).
//
// font1: white letters with a deep violet outline, for captions on buttons
// and text on the backdrop. font2: gold letters with a dark brown outline,
// for the window buttons and headings.
#include <string_view>
#include <vector>

#include "art/GlyphSource.hpp"
#include "art/Texture.hpp"

namespace Art {

class GlyphFont {
public:
    static constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.!? ()-/:'";
    static constexpr int kGlyphCount = 47;
    static constexpr int kColumns = 8;
    static constexpr int kRows = 6;
    static constexpr float kCellDesignSize = 30.0f;  // square cells
    static constexpr float kPixelScale = 2.0f;       // pixels per design unit
    static constexpr float kEmDesign = 22.0f;        // capitals about 16 units tall

    static Texture font1(const GlyphSource& font);
    static Texture font2(const GlyphSource& font);
    // The glyph width table of "font1" or "font2" (the sheets' glyphWidths)
    // without drawing the sheet; empty for any other name.
    static std::vector<float> widths(std::string_view name, const GlyphSource& font);
};

static_assert(GlyphFont::kCharacters.size() == GlyphFont::kGlyphCount);
static_assert(GlyphFont::kGlyphCount <= GlyphFont::kColumns * GlyphFont::kRows);

}  // namespace Art
