/*
 * Chooses a font file and opens it through FreeType, or falls back to the built-in strokes, so
 * openGlyphSource() returns a source either way.
 */
#include "art/GlyphSource.hpp"

#include <cstdlib>

#include "art/FreeTypeFont.hpp"
#include "art/StrokeFont.hpp"
#include "core/Log.hpp"

namespace Art {

using Tavolin::Core::Utils::Log;

std::string fontPathFor(std::string_view path) {
    if (!path.empty()) return std::string(path);
    // getenv needs a terminated string, which a string_view does not promise. A variable set to
    // nothing counts as unset.
    const char* fromEnv = std::getenv(std::string(kFontPathVariable).c_str());
    return (fromEnv != nullptr && *fromEnv != '\0') ? fromEnv : std::string(kDefaultFontPath);
}

std::unique_ptr<GlyphSource> openGlyphSource(std::string_view path) {
    const std::string chosen = fontPathFor(path);
    if (auto font = FreeTypeFont::open(chosen)) return font;
    Log::warning("art: cannot use the font file " + chosen +
                 " (install fonts-dejavu-core or set BUBBLES_FONT); drawing text with the built-in stroke font");
    return std::make_unique<StrokeFont>();
}

}  // namespace Art
