// FreeTypeFont in a build without FreeType (the browser): opening a font
// always fails, so openGlyphSource() falls back to the built-in stroke
// font. The browser build does not draw letters at all in normal play: its
// pictures with letters were drawn by the native build and ship as data
// (ArtOptions::letteredDir).
#include "art/FreeTypeFont.hpp"

#include "core/Log.hpp"

namespace Art {

struct FreeTypeFont::Handles {};

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const std::string& path, bool report) {
    if (report) {
        Tavolin::Core::Utils::Log::warning("font: this build has no font rasteriser; not opening " + path);
    }
    return nullptr;
}

FreeTypeFont::FreeTypeFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
FreeTypeFont::~FreeTypeFont() = default;
Glyph FreeTypeFont::render(char, float, float) const { return {}; }
float FreeTypeFont::advance(char, float) const { return 0; }

}  // namespace Art
