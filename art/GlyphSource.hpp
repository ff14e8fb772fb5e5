#pragma once
// Where the letters come from: DejaVu Sans Bold through FreeType when the
// font file is there, a small built-in stroke font when it is not. Both
// hand out coverage masks in pixels at any size, optionally grown by an
// outline, so the painters do not care which one they got.
#include <memory>
#include <string>
#include <string_view>

#include "art/Mask.hpp"

namespace Art {

struct Glyph {
    Mask mask;          // coverage, rows top to bottom
    int left = 0;       // from the pen to the mask's first column
    int top = 0;        // from the baseline up to the mask's first row
    float advance = 0;  // pen movement in pixels (without the outline)
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    // Character c at `em` pixels per em, grown by `outline` pixels all round
    // when outline > 0. Characters the source lacks come out empty with the
    // advance of a space.
    virtual Glyph render(char c, float em, float outline = 0) const = 0;
    virtual float advance(char c, float em) const = 0;
    // Height of the capital letters above the baseline.
    virtual float capHeight(float em) const = 0;
    // For log lines and the preview: which font this is.
    virtual std::string describe() const = 0;
    virtual bool builtIn() const = 0;
};

// Debian's DejaVu Sans Bold (package fonts-dejavu-core).
inline constexpr std::string_view kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The environment variable that names another font file.
inline constexpr std::string_view kFontPathVariable = "BUBBLES_FONT";

// The font file to use: `path` when given, else $BUBBLES_FONT when set,
// else the Debian path.
std::string fontPathFor(std::string_view path);

// The font at `path` when given, else at $BUBBLES_FONT when set, else at the
// Debian path. When that file cannot be opened: a warning in the log and the
// built-in stroke font.
std::unique_ptr<GlyphSource> openGlyphSource(std::string_view path = {});

}  // namespace Art
