#pragma once
// Measurements on finished textures shared by the art tests.
#include "art/Color.hpp"
#include "art/Texture.hpp"

namespace ArtProbe {

// The box of pixels with alpha above `threshold` inside one frame, in
// pixels relative to the frame; empty() when nothing is visible.
struct Ink {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    bool empty() const { return x1 < x0; }
    int width() const { return empty() ? 0 : x1 - x0 + 1; }
    int height() const { return empty() ? 0 : y1 - y0 + 1; }
};
Ink inkOf(const Art::Texture& t, const Art::FrameRect& f, int threshold = 64);

// The alpha-weighted mean colour of a frame (straight).
Art::Rgba meanColor(const Art::Texture& t, const Art::FrameRect& f);

// FNV-1a of the pixels, for "the same picture".
std::uint64_t hashOf(const Art::Texture& t);

}  // namespace ArtProbe
