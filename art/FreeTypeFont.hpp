#pragma once
// A TrueType font through FreeType: unhinted outlines (the glyphs are scaled
// down on screen, so faithful shapes matter more than pixel snapping) and
// outlines grown with FreeType's stroker.
#include <memory>
#include <string>

#include "art/GlyphSource.hpp"

namespace Art {

class FreeTypeFont final : public GlyphSource {
public:
    // Nothing (and, with `report`, a log line with FreeType's error) when
    // the file cannot be opened as a font.
    static std::unique_ptr<FreeTypeFont> open(const std::string& path, bool report = true);
    ~FreeTypeFont() override;

    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    Glyph render(char c, float em, float outline = 0) const override;
    float advance(char c, float em) const override;
    float capHeight(float em) const override { return capRatio_ * em; }
    std::string describe() const override { return description_; }
    bool builtIn() const override { return false; }

private:
    struct Handles;
    explicit FreeTypeFont(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
    float capRatio_ = 0.73f;
    std::string description_;
};

}  // namespace Art
