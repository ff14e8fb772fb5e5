/*
 * Reduces finished pixels to plain numbers by full scans, a frame to its visible box or mean
 * colour and a whole texture to one hash, keeping nothing between calls.
 */
#include "tests/art/TextureProbe.hpp"

#include <algorithm>

namespace ArtProbe {

Ink inkOf(const Art::Texture& t, const Art::FrameRect& f, int threshold) {
    // Starts inside out, so the first visible pixel sets all four sides, and a frame without one
    // keeps x1 = -1 and reads as empty.
    Ink ink{f.width, f.height, -1, -1};
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (t.at(f.x + x, f.y + y).a <= threshold) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
        }
    }
    return ink;
}

Art::Rgba meanColor(const Art::Texture& t, const Art::FrameRect& f) {
    double r = 0, g = 0, b = 0, w = 0;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const auto p = t.at(f.x + x, f.y + y);
            // Weighting by alpha keeps hidden colour out: opaque red beside fully transparent
            // green averages to pure red.
            const double a = p.a / 255.0;
            r += a * p.r;
            g += a * p.g;
            b += a * p.b;
            w += a;
        }
    }
    if (w <= 0) return {};
    return {static_cast<float>(r / w / 255.0), static_cast<float>(g / w / 255.0), static_cast<float>(b / w / 255.0), 1};
}

std::uint64_t hashOf(const Art::Texture& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint8_t v : t.pixels) {
        h ^= v;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace ArtProbe
