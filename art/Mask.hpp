#pragma once
// A single-channel coverage image (0 = empty, 1 = covered): the stencil of a
// shape or a glyph, the source of soft shadows and glows once blurred.
#include <cstddef>
#include <vector>

#include "art/Shape.hpp"

namespace Art {

class Mask {
public:
    Mask() = default;
    Mask(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return values_.empty(); }

    float at(int x, int y) const {
        return (x < 0 || y < 0 || x >= width_ || y >= height_) ? 0.0f
                                                                : values_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    float& at(int x, int y) { return values_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]; }

    // Adds the shape (the union: each value becomes the larger coverage).
    template <class Shape>
    void fill(const Shape& shape, float opacity = 1.0f);

    // Bilinear reading between pixel centres (x + 0.5, y + 0.5); 0 outside.
    float sample(float x, float y) const {
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        return top + (bottom - top) * ty;
    }

    // Multiplies every value by the shape's coverage (keeps what is inside).
    template <class Shape>
    void clip(const Shape& shape);

    // Gaussian-like blur (three box passes); radius in pixels.
    void blur(float radius);

    // Sum of all coverage: the covered area in pixels.
    double area() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<float> values_;
};

// Coverage of a pixel whose centre lies at signed distance d from an edge.
inline float edgeCoverage(float d) { return d <= -0.5f ? 1.0f : (d >= 0.5f ? 0.0f : 0.5f - d); }

// The pixel rows and columns a box touches, clipped to a w by h image.
struct PixelSpan {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    static PixelSpan of(const Box& b, int w, int h) {
        PixelSpan s{static_cast<int>(std::floor(b.x0)) - 1, static_cast<int>(std::floor(b.y0)) - 1,
                    static_cast<int>(std::ceil(b.x1)) + 1, static_cast<int>(std::ceil(b.y1)) + 1};
        s.x0 = std::max(s.x0, 0);
        s.y0 = std::max(s.y0, 0);
        s.x1 = std::min(s.x1, w);
        s.y1 = std::min(s.y1, h);
        return s;
    }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Walks the pixels of a span row by row and reports runs fully inside the
// shape, single edge pixels with their coverage, and runs fully outside.
// A shape's distance changes by at most one pixel per pixel, so a pixel far
// from the edge vouches for its neighbours and the distance is evaluated
// only every few pixels away from edges.
template <class Shape, class Inside, class Edge, class Outside>
void scanShape(const Shape& shape, const PixelSpan& span, Inside inside, Edge edge, Outside outside) {
    for (int y = span.y0; y < span.y1; ++y) {
        const float py = static_cast<float>(y) + 0.5f;
        int x = span.x0;
        while (x < span.x1) {
            const float d = shape.distance({static_cast<float>(x) + 0.5f, py});
            if (d >= 1.5f || d <= -1.5f) {
                const int run = std::min(static_cast<int>(std::min(std::fabs(d), 1e6f) - 0.5f) + 1, span.x1 - x);
                if (d > 0) {
                    outside(x, x + run, y);
                } else {
                    inside(x, x + run, y);
                }
                x += run;
            } else {
                edge(x, y, edgeCoverage(d));
                ++x;
            }
        }
    }
}

template <class Shape>
void Mask::fill(const Shape& shape, float opacity) {
    const PixelSpan s = PixelSpan::of(shape.bounds(), width_, height_);
    scanShape(
        shape, s,
        [&](int x0, int x1, int y) {
            for (int x = x0; x < x1; ++x) at(x, y) = std::max(at(x, y), opacity);
        },
        [&](int x, int y, float c) { at(x, y) = std::max(at(x, y), c * opacity); }, [](int, int, int) {});
}

template <class Shape>
void Mask::clip(const Shape& shape) {
    scanShape(
        shape, PixelSpan{0, 0, width_, height_}, [](int, int, int) {}, [&](int x, int y, float c) { at(x, y) *= c; },
        [&](int x0, int x1, int y) {
            for (int x = x0; x < x1; ++x) at(x, y) = 0;
        });
}

// Blurs an image of interleaved channels in place (three box passes each
// way, close to a Gaussian); outside the image counts as empty. Shared by
// masks and canvases.
void boxBlur(float* data, int width, int height, int channels, float radius);
// How far (pixels) a blur of that radius spreads coverage.
int blurReach(float radius);

}  // namespace Art
