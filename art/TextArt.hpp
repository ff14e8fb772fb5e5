#pragma once
// Painted letters: a fill running from the cap line to the baseline, an
// outline around it and a soft drop shadow, in that order from the bottom.
// Used by the bitmap fonts (one glyph per cell), the picture digits and the
// captions. All sizes are in pixels of the canvas drawn on.
#include <string_view>

#include "art/Canvas.hpp"
#include "art/GlyphSource.hpp"
#include "art/Gradient.hpp"

namespace Art {

struct TextStyle {
    Gradient fill;             // 0 at the cap line, 1 at the baseline
    Rgba outline;              // alpha 0: none
    float outlineWidth = 0;    // pixels
    Rgba shadow;               // alpha 0: none
    Vec2 shadowOffset;         // pixels
    float shadowBlur = 0;      // pixels
    Rgba gloss;                // a light band over the upper half; alpha 0: none
};

class TextArt {
public:
    // Draws `text` with its pen starting at `pen` (x) on the baseline (y);
    // `tracking` extra pixels between letters. Returns the pen's end x.
    static float drawLine(Canvas& canvas, const GlyphSource& font, std::string_view text, float em, Vec2 pen,
                          const TextStyle& style, float tracking = 0);

    // The line's advance width in pixels.
    static float measure(const GlyphSource& font, std::string_view text, float em, float tracking = 0);

    // Draws the line centred on `centre`: horizontally by its advance,
    // vertically so that the capitals sit centred.
    static void drawCentred(Canvas& canvas, const GlyphSource& font, std::string_view text, float em, Vec2 centre,
                            const TextStyle& style, float tracking = 0);
};

}  // namespace Art
