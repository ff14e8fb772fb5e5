#pragma once
// The raster every texture is drawn on: premultiplied RGBA in floats, so
// that layers blend without banding or dark fringes, turned into 8-bit
// straight-alpha pixels only at the end.
//
// Drawing is "source over" throughout. Shapes come from art/Shape.hpp and
// are anti-aliased by their distance; paints are a plain Rgba or anything
// callable as Rgba(Vec2) (art/Gradient.hpp). Pixel (x, y) covers the square
// from (x, y) to (x + 1, y + 1); its centre is (x + 0.5, y + 0.5).
//
// A band is a canvas that holds only some rows of a larger picture (16
// bytes a pixel add up: a whole 480 x 630 canvas is 4.8 MB). Drawing on it
// works in the whole picture's coordinates and gives its rows exactly the
// values drawing on the whole canvas would (every operation works pixel by
// pixel; soft fills make their blurred mask for the whole picture), so a
// picture can be drawn band after band into its 8-bit pixels
// (Texture::drawn). Two exceptions, for whole canvases only: blur() and
// alphaMask() see just the rows held. draw() reads the source at the rows
// it writes: a source band must hold the same rows (Canvas::like).
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "art/Color.hpp"
#include "art/Mask.hpp"
#include "art/Shape.hpp"

namespace Art {

struct Premul {
    float r = 0, g = 0, b = 0, a = 0;
};

// Whether a paint gives one colour along each row (a vertical gradient), so
// runs can be painted with one colour.
template <class Paint>
bool rowConstant(const Paint& paint) {
    if constexpr (requires { paint.rowConstant(); }) {
        return paint.rowConstant();
    } else {
        return false;
    }
}

// The shape that covers everything: "no clip".
struct Everywhere {
    float distance(Vec2) const { return -1e9f; }
    Box bounds() const { return {-1e9f, -1e9f, 1e9f, 1e9f}; }
};

template <class Paint>
Rgba paintAt(const Paint& paint, Vec2 p) {
    if constexpr (std::is_same_v<Paint, Rgba>) {
        (void)p;
        return paint;
    } else {
        return paint(p);
    }
}

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);
    // The band of rows firstRow .. firstRow + rows of a width x height picture.
    Canvas(int width, int height, int firstRow, int rows);
    // An empty canvas holding the same rows as other.
    static Canvas like(const Canvas& other) { return Canvas(other.width_, other.height_, other.top_, other.rows_); }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return data_.empty(); }
    // The rows held: all of them unless this is a band.
    int firstRow() const { return top_; }
    int rows() const { return rows_; }

    // Transparent outside the picture and outside the rows held.
    Premul pixel(int x, int y) const {
        if (x < 0 || y < top_ || x >= width_ || y >= top_ + rows_) return {};
        const float* p = &data_[index(x, y)];
        return {p[0], p[1], p[2], p[3]};
    }
    Rgba straight(int x, int y) const;

    // Source-over of one premultiplied colour.
    void blend(int x, int y, Premul src) {
        float* d = &data_[index(x, y)];
        if (src.a >= 1.0f) {
            d[0] = src.r;
            d[1] = src.g;
            d[2] = src.b;
            d[3] = 1.0f;
            return;
        }
        const float k = 1.0f - src.a;
        d[0] = src.r + d[0] * k;
        d[1] = src.g + d[1] * k;
        d[2] = src.b + d[2] * k;
        d[3] = src.a + d[3] * k;
    }
    void blend(int x, int y, Rgba c, float coverage) {
        const float a = c.a * coverage;
        if (a > 0) blend(x, y, Premul{c.r * a, c.g * a, c.b * a, a});
    }

    // Paints the inside of a shape.
    template <class Shape, class Paint>
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);

    // Paints a mask placed with its top-left pixel at (dx, dy).
    template <class Paint>
    void fillMask(const Mask& mask, int dx, int dy, const Paint& paint, float opacity = 1.0f);

    // Multiplies every pixel by the shape's coverage (keeps what is inside).
    template <class Shape>
    void clip(const Shape& shape);

    // Paints the shape's coverage blurred by `blur` pixels (a glow, a soft
    // highlight), optionally kept inside `clip`.
    template <class Shape, class Paint>
    void fillSoft(const Shape& shape, float blur, const Paint& paint, float opacity = 1.0f);
    template <class Shape, class Clip, class Paint>
    void fillSoft(const Shape& shape, float blur, const Clip& clip, const Paint& paint, float opacity = 1.0f);

    // A soft shadow of the shape: its coverage blurred by `blur` pixels,
    // moved by `offset`, in `color`.
    template <class Shape>
    void shadow(const Shape& shape, Vec2 offset, float blur, Rgba color);

    // Composites another canvas with its top-left pixel at (dx, dy).
    void draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    // Composites a rectangle of another canvas, scaled and turned: the
    // source's centre lands on `centre`, `scale` destination pixels per
    // source pixel, `angle` in radians clockwise. Area-averaged when shrinking.
    void drawTransformed(const Canvas& src, int sx, int sy, int sw, int sh, Vec2 centre, float scale, float angle = 0,
                         float opacity = 1.0f);

    void blur(float radius);
    // The alpha of every pixel as a mask.
    Mask alphaMask() const;

    // 8-bit RGBA with straight alpha, rows top to bottom. The colour of the
    // fully transparent pixels next to visible ones is copied from their
    // neighbours, so that linear filtering of the texture shows no dark
    // fringe. With `dither`, an ordered dither hides banding in gradients.
    std::vector<std::uint8_t> toRgba8(bool dither = false) const;
    // The first half of that: the rows held, converted into an RGBA image
    // `outWidth` pixels wide with this canvas's (0, 0) at (dx, dy), the
    // dither following the image's coordinates. bleedEdges() then does the
    // second half for the whole image.
    void writeRgba8(std::uint8_t* out, int outWidth, int dx, int dy, bool dither) const;

private:
    // Offset of the pixel's first component (four floats per pixel).
    std::size_t index(int x, int y) const {
        return (static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    }
    // The part of a span in the rows held.
    PixelSpan held(PixelSpan s) const {
        s.y0 = std::max(s.y0, top_);
        s.y1 = std::min(s.y1, top_ + rows_);
        return s;
    }

    int width_ = 0, height_ = 0;
    int top_ = 0, rows_ = 0;
    std::vector<float> data_;
};

// Gives the fully transparent pixels of an RGBA image that touch visible
// ones their neighbours' colour, two rings deep (see toRgba8).
void bleedEdges(std::uint8_t* rgba, int width, int height);

template <class Shape, class Paint>
void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
    const PixelSpan s = held(PixelSpan::of(shape.bounds(), width_, height_));
    auto paintRun = [&](int x0, int x1, int y) {
        if constexpr (std::is_same_v<Paint, Rgba>) {
            const float a = paint.a * opacity;
            const Premul p{paint.r * a, paint.g * a, paint.b * a, a};
            for (int x = x0; x < x1; ++x) blend(x, y, p);
        } else if (rowConstant(paint)) {
            const Rgba c = paint(Vec2{static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f});
            const float a = c.a * opacity;
            const Premul p{c.r * a, c.g * a, c.b * a, a};
            for (int x = x0; x < x1; ++x) blend(x, y, p);
        } else {
            const float py = static_cast<float>(y) + 0.5f;
            for (int x = x0; x < x1; ++x) blend(x, y, paint(Vec2{static_cast<float>(x) + 0.5f, py}), opacity);
        }
    };
    scanShape(
        shape, s, paintRun,
        [&](int x, int y, float c) {
            blend(x, y, paintAt(paint, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), c * opacity);
        },
        [](int, int, int) {});
}

template <class Shape, class Paint>
void Canvas::fillSoft(const Shape& shape, float blur, const Paint& paint, float opacity) {
    fillSoft(shape, blur, Everywhere{}, paint, opacity);
}

template <class Shape, class Clip, class Paint>
void Canvas::fillSoft(const Shape& shape, float blur, const Clip& clip, const Paint& paint, float opacity) {
    // The mask covers the span in the whole picture, for a band too: its
    // blurred values then do not depend on which rows are held.
    const PixelSpan r = PixelSpan::of(shape.bounds().grown(static_cast<float>(blurReach(blur))), width_, height_);
    const PixelSpan rows = held(r);
    if (rows.empty()) return;
    // Wide blurs are done on a coarser mask (a soft shadow has no detail to
    // lose) and read back with bilinear filtering.
    const int k = blur >= 8.0f ? static_cast<int>(blur / 4.0f) : 1;
    const float fk = static_cast<float>(k);
    const Vec2 origin{static_cast<float>(r.x0), static_cast<float>(r.y0)};
    Mask m((r.x1 - r.x0 + k - 1) / k + 1, (r.y1 - r.y0 + k - 1) / k + 1);
    m.fill(Scaled<Shape>{shape, origin, fk});
    m.blur(blur / fk);
    for (int y = rows.y0; y < rows.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            float c = k == 1 ? m.at(x - r.x0, y - r.y0)
                             : m.sample((static_cast<float>(x) + 0.5f - origin.x) / fk, (static_cast<float>(y) + 0.5f - origin.y) / fk);
            if (c <= 0.0005f) continue;
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            if constexpr (!std::is_same_v<Clip, Everywhere>) c *= edgeCoverage(clip.distance(p));
            if (c > 0) blend(x, y, paintAt(paint, p), c * opacity);
        }
    }
}

template <class Paint>
void Canvas::fillMask(const Mask& mask, int dx, int dy, const Paint& paint, float opacity) {
    const int x0 = std::max(0, dx), y0 = std::max({0, dy, top_});
    const int x1 = std::min(width_, dx + mask.width()), y1 = std::min({height_, dy + mask.height(), top_ + rows_});
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float c = mask.at(x - dx, y - dy);
            if (c > 0) blend(x, y, paintAt(paint, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}), c * opacity);
        }
    }
}

template <class Shape>
void Canvas::clip(const Shape& shape) {
    auto scale = [&](int x, int y, float c) {
        float* p = &data_[index(x, y)];
        for (int i = 0; i < 4; ++i) p[i] *= c;
    };
    scanShape(
        shape, PixelSpan{0, top_, width_, top_ + rows_}, [](int, int, int) {}, scale,
        [&](int x0, int x1, int y) {
            for (int x = x0; x < x1; ++x) scale(x, y, 0);
        });
}

template <class Shape>
void Canvas::shadow(const Shape& shape, Vec2 offset, float blur, Rgba color) {
    fillSoft(translate(shape, offset), blur, color);
}

}  // namespace Art
