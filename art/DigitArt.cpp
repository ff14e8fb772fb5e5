/*
 * Draws a set of digits as one row of ten cells. digits() looks the name up in sets(), which fixes
 * the cell size and pixel scale, and gets font size, colours and outline from lookOf() for the
 * same name. Sizes start out in design units and are multiplied by the set's own scale, since the
 * sets do not share one.
 */
#include "art/DigitArt.hpp"

#include <cmath>
#include <string>

#include "art/Palette.hpp"
#include "art/TextArt.hpp"

namespace Art {

const std::array<DigitArt::SetInfo, 3>& DigitArt::sets() {
    static const std::array<SetInfo, 3> kSets{{
        {"ScoreNum", 30, 38, 3},
        {"PopNum", 24, 30, 3},
        {"LevelNum", 52, 64, 2},
    }};
    return kSets;
}

namespace {

struct DigitLook {
    float em;       // design units
    float outline;  // design units
    TextStyle style;
};

// Names other than the first two get the gold look, so a new row in sets() needs a branch here to
// look different.
DigitLook lookOf(std::string_view name, float s) {
    DigitLook d;
    if (name == "ScoreNum") {
        d.em = 31;
        d.outline = 2.2f;
        d.style.fill = Gradient{{0, Palette::kWhite}, {0.55f, rgb(0xeaf3ff)}, {1, rgb(0xa9cfff)}};
        d.style.outline = Palette::kInk;
        d.style.shadow = withAlpha(Palette::kShadow, 0.6f);
        d.style.shadowOffset = {0, 1.4f * s};
        d.style.shadowBlur = 1.2f * s;
    } else if (name == "PopNum") {
        d.em = 24;
        d.outline = 2.0f;
        d.style.fill = Gradient{{0, rgb(0xfffbe0)}, {0.4f, rgb(0xffe04a)}, {1, rgb(0xff8a1a)}};
        d.style.outline = rgb(0x5a1d00);
        d.style.shadow = withAlpha(Palette::kShadow, 0.5f);
        d.style.shadowOffset = {0, 1.2f * s};
        d.style.shadowBlur = 1.0f * s;
    } else {
        d.em = 54;
        d.outline = 3.4f;
        d.style.fill = Gradient{{0, Palette::kGoldLight}, {0.45f, Palette::kGold}, {1, Palette::kGoldDeep}};
        d.style.outline = Palette::kInk;
        d.style.shadow = withAlpha(Palette::kShadow, 0.6f);
        d.style.shadowOffset = {0, 2.4f * s};
        d.style.shadowBlur = 2.4f * s;
        d.style.gloss = withAlpha(Palette::kWhite, 0.35f);
    }
    d.style.outlineWidth = d.outline * s;
    return d;
}

}  // namespace

Texture DigitArt::digits(std::string_view name, const GlyphSource& font) {
    for (const SetInfo& set : sets()) {
        if (set.name != name) continue;
        const float s = set.pixelScale;
        // ScoreNum, for example, gets cells of 30 * 3 = 90 by 38 * 3 = 114 pixels.
        const int cw = static_cast<int>(std::lround(set.cellWidth * s));
        const int ch = static_cast<int>(std::lround(set.cellHeight * s));
        const DigitLook look = lookOf(name, s);
        const float em = look.em * s;
        // Each digit on a canvas of its own: nothing of it reaches the next cell.
        return Texture::cells(std::string(name), cw, ch, 10, 1, set.cellWidth, set.cellHeight, [&](int d, Canvas& cell) {
            const std::string digit(1, static_cast<char>('0' + d));
            // Lifts the digit by half the shadow's drop, so that the two together sit in the
            // middle: for ScoreNum the drop is 1.4 * 3 = 4.2 pixels and the centre moves from 57
            // to 54.9.
            TextArt::drawCentred(cell, font, digit, em, {static_cast<float>(cw) * 0.5f, static_cast<float>(ch) * 0.5f - look.style.shadowOffset.y * 0.5f},
                                 look.style);
        });
    }
    return {};
}

}  // namespace Art
