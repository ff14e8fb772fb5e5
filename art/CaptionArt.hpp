#pragma once
// Words drawn once as pictures: the game's title for the menu ("logo") and
// the window headings ("caption_paused", "caption_cleared", ...). Each
// caption is as wide as its text and 44 design units high, the text centred.
#include <string>
#include <string_view>
#include <vector>

#include "art/GlyphSource.hpp"
#include "art/Texture.hpp"

namespace Art {

class CaptionArt {
public:
    static constexpr float kPixelScale = 2.0f;

    static std::vector<std::string> names();
    // The words of a caption ("caption_paused" -> "PAUSED"); empty if unknown.
    static std::string_view words(std::string_view name);
    // An empty texture for a name not in names().
    static Texture caption(std::string_view name, const GlyphSource& font);
};

}  // namespace Art
