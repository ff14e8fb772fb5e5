#pragma once
// The fallback letters: the characters of the game's bitmap fonts drawn as
// round-ended strokes on a small grid. Plain, but readable, so a machine
// without the DejaVu font still shows every caption and number.
#include "art/GlyphSource.hpp"

namespace Art {

class StrokeFont final : public GlyphSource {
public:
    Glyph render(char c, float em, float outline = 0) const override;
    float advance(char c, float em) const override;
    float capHeight(float em) const override { return kCapRatio * em; }
    std::string describe() const override { return "built-in stroke font"; }
    bool builtIn() const override { return true; }

    // Whether the font has strokes for c (upper-case letters, digits and the
    // punctuation of the bitmap fonts' set).
    static bool has(char c);

private:
    static constexpr float kCapRatio = 0.72f;
};

}  // namespace Art
