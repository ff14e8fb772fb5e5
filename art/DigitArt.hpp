#pragma once
// The picture digits of the score displays: three sets of the ten digits
// 0-9, each one sheet of ten equal cells in one row, digit d in frame d + 1
// (cell d), the digit centred in its cell. The displays space their places
// themselves, so all cells of a set are the same size.
//
// "ScoreNum": the running score and best scores, white with a violet outline.
// "PopNum":   the small pop-up points where bubbles burst, yellow-orange.
// "LevelNum": the big level number of the level banner, gold and bold.
#include <array>
#include <string_view>

#include "art/GlyphSource.hpp"
#include "art/Texture.hpp"

namespace Art {

class DigitArt {
public:
    struct SetInfo {
        std::string_view name;
        float cellWidth, cellHeight;  // design units
        float pixelScale;             // pixels per design unit
    };
    static const std::array<SetInfo, 3>& sets();

    // One of the three sets by name; an empty texture for another name.
    static Texture digits(std::string_view name, const GlyphSource& font);
};

}  // namespace Art
