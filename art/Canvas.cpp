/*
 * Holds pixels as floats with colour multiplied by alpha, composites other canvases onto them and
 * turns the result into bytes. Reads through pixel() may go out of range and give transparent, but
 * blend() writes unchecked, so both drawing methods here first cut their target area to the
 * picture and the rows held. Conversion has a fixed order: writeRgba8() can run once per band into
 * a shared image, and bleedEdges() must follow once all rows are in, since it looks at the rows
 * above and below. toRgba8() runs both for a single canvas.
 */
#include "art/Canvas.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Art {

Canvas::Canvas(int width, int height) : Canvas(width, height, 0, height) {}

// Out-of-range sizes are clamped, not rejected: height 100, firstRow 90 and rows 20 hold 10 rows.
// The initialisers rely on the members' declaration order, because top_ needs height_, rows_ needs
// top_, and data_ needs both width_ and rows_.
Canvas::Canvas(int width, int height, int firstRow, int rows)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), top_(std::clamp(firstRow, 0, height_)),
      rows_(std::clamp(rows, 0, height_ - top_)),
      data_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(rows_) * 4, 0.0f) {}

Rgba Canvas::straight(int x, int y) const {
    const Premul p = pixel(x, y);
    // Guards the division below; a pixel without alpha has no colour to recover.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Canvas::draw(const Canvas& src, int dx, int dy, float opacity) {
    const int x0 = std::max(0, dx), y0 = std::max({0, dy, top_});
    const int x1 = std::min(width_, dx + src.width_), y1 = std::min({height_, dy + src.height_, top_ + rows_});
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Premul s = src.pixel(x - dx, y - dy);
            if (s.a <= 0) continue;
            // Colour is already multiplied by alpha, so opacity has to scale all four components
            // alike.
            s = {s.r * opacity, s.g * opacity, s.b * opacity, s.a * opacity};
            blend(x, y, s);
        }
    }
}

namespace {

std::size_t pixelIndex(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// Takes a position relative to the source rectangle and weights the four nearest texels. For x =
// 2.25, fx is 1.75, so texel 1 gets 0.25 and texel 2 gets 0.75.
Premul bilinear(const Canvas& c, float x, float y, int sx, int sy, int sw, int sh) {
    // Texel centres at +0.5; outside the source rectangle is transparent.
    const float fx = x - 0.5f, fy = y - 0.5f;
    // floor, not a plain cast: -0.25 must give texel -1, where a cast would give 0 and a negative
    // weight.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    Premul out;
    const std::array<std::array<float, 2>, 2> w{{{(1 - tx) * (1 - ty), tx * (1 - ty)}, {(1 - tx) * ty, tx * ty}}};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int px = ix + i, py = iy + j;
            // Tested before sx and sy are added, so neighbouring pictures on a sheet never leak
            // in. The skipped weight is not shared out among the others, which makes the edge fade
            // out softly.
            if (px < 0 || py < 0 || px >= sw || py >= sh) continue;
            const Premul p = c.pixel(sx + px, sy + py);
            const float k = w[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
            out = {out.r + p.r * k, out.g + p.g * k, out.b + p.b * k, out.a + p.a * k};
        }
    }
    return out;
}

}  // namespace

// Walks the destination pixels and maps each one back into the source, so turning or enlarging
// leaves no holes.
void Canvas::drawTransformed(const Canvas& src, int sx, int sy, int sw, int sh, Vec2 centre, float scale, float angle,
                             float opacity) {
    if (scale <= 0 || sw <= 0 || sh <= 0) return;
    const float cs = std::cos(angle), sn = std::sin(angle);
    // Half the scaled diagonal reaches the corners at any angle, so the square span below holds
    // the whole turned rectangle.
    const float halfDiag = 0.5f * std::sqrt(static_cast<float>(sw * sw + sh * sh)) * scale;
    const PixelSpan span = held(PixelSpan::of(Box{centre.x - halfDiag, centre.y - halfDiag, centre.x + halfDiag, centre.y + halfDiag}, width_, height_));
    // Shrinking: average n by n samples per destination pixel.
    const int n = std::clamp(static_cast<int>(std::ceil(1.0f / scale)), 1, 8);
    // At scale 0.4, 1 / 0.4 = 2.5 rounds up to n = 3, so nine samples count one ninth each.
    // Enlarging uses one sample at the pixel's centre.
    const float inv = 1.0f / static_cast<float>(n * n);
    for (int y = span.y0; y < span.y1; ++y) {
        for (int x = span.x0; x < span.x1; ++x) {
            Premul acc;
            for (int j = 0; j < n; ++j) {
                for (int i = 0; i < n; ++i) {
                    const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(n) - centre.x;
                    const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(n) - centre.y;
                    // Back into the source: undo the turn, then the scale.
                    const float ux = (px * cs + py * sn) / scale + static_cast<float>(sw) * 0.5f;
                    const float uy = (-px * sn + py * cs) / scale + static_cast<float>(sh) * 0.5f;
                    const Premul p = bilinear(src, ux, uy, sx, sy, sw, sh);
                    acc = {acc.r + p.r, acc.g + p.g, acc.b + p.b, acc.a + p.a};
                }
            }
            const float k = inv * opacity;
            if (acc.a > 0) blend(x, y, Premul{acc.r * k, acc.g * k, acc.b * k, acc.a * k});
        }
    }
}

void Canvas::blur(float radius) {
    // Passes rows_, not height_: a band's buffer has no more rows than that.
    if (!data_.empty()) boxBlur(data_.data(), width_, rows_, 4, radius);
}

Mask Canvas::alphaMask() const {
    Mask m(width_, height_);
    for (int y = top_; y < top_ + rows_; ++y) {
        for (int x = 0; x < width_; ++x) m.at(x, y) = data_[index(x, y) + 3];
    }
    return m;
}

std::vector<std::uint8_t> Canvas::toRgba8(bool dither) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    writeRgba8(out.data(), width_, 0, 0, dither);
    bleedEdges(out.data(), width_, height_);
    return out;
}

void Canvas::writeRgba8(std::uint8_t* out, int outWidth, int dx, int dy, bool dither) const {
    // Each of 0 to 15 occurs once, giving thresholds from 1/32 to 31/32. Added before the cast
    // cuts off the fraction, they turn 100.3 into 101 on 5 of 16 pixels and 100 on the rest.
    // Without dither the bias of 0.5 is plain rounding.
    static constexpr std::array<int, 16> kBayer{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    for (int y = top_; y < top_ + rows_; ++y) {
        const int oy = y + dy;
        std::array<float, 4> bias{0.5f, 0.5f, 0.5f, 0.5f};
        if (dither) {
            for (int k = 0; k < 4; ++k) bias[static_cast<std::size_t>(k)] = (static_cast<float>(kBayer[static_cast<std::size_t>((oy & 3) * 4 + k)]) + 0.5f) / 16.0f;
        }
        const float* p = &data_[index(0, y)];
        std::uint8_t* o = &out[pixelIndex(dx, oy, outWidth) * 4];
        // Branch-free, so the compiler can do several pixels at once; a
        // pixel too faint to show comes out as 0, 0, 0, 0.
        for (int x = 0; x < width_; ++x, p += 4, o += 4) {
            const float a = p[3];
            const float b = bias[static_cast<std::size_t>((x + dx) & 3)];
            // Undoes the alpha multiplication and scales to 255 in one factor. Zero marks a pixel
            // of at most half an alpha step; the last factor below is needed because 0.4 steps
            // plus a high bias would otherwise come out as alpha 1.
            const float k = a > 0.5f / 255.0f ? 255.0f / a : 0.0f;
            o[0] = static_cast<std::uint8_t>(std::min(p[0] * k + b, 255.0f) * (k > 0 ? 1.0f : 0.0f));
            o[1] = static_cast<std::uint8_t>(std::min(p[1] * k + b, 255.0f) * (k > 0 ? 1.0f : 0.0f));
            o[2] = static_cast<std::uint8_t>(std::min(p[2] * k + b, 255.0f) * (k > 0 ? 1.0f : 0.0f));
            o[3] = static_cast<std::uint8_t>(std::min(a * 255.0f + b, 255.0f) * (k > 0 ? 1.0f : 0.0f));
        }
    }
}

void bleedEdges(std::uint8_t* out, int width, int height) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // 1: visible, 0: transparent, 2: transparent and already queued.
    std::vector<std::uint8_t> state(n, 0);
    for (std::size_t i = 0; i < n; ++i) state[i] = out[i * 4 + 3] > 0 ? 1 : 0;
    // Transparent pixels next to visible ones take their neighbours' colour,
    // two rings deep: enough for linear filtering at any scale.
    const auto w = static_cast<std::size_t>(width);
    // The x tests stop a step left or right from wrapping into the neighbouring row.
    auto forNeighbours = [&](std::size_t i, auto f) {
        const std::size_t x = i % w;
        if (x > 0) f(i - 1);
        if (x + 1 < w) f(i + 1);
        if (i >= w) f(i - w);
        if (i + w < n) f(i + w);
    };
    std::vector<std::size_t> ring;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* up = y > 0 ? &state[pixelIndex(0, y - 1, width)] : nullptr;
        const std::uint8_t* down = y + 1 < height ? &state[pixelIndex(0, y + 1, width)] : nullptr;
        std::uint8_t* mid = &state[pixelIndex(0, y, width)];
        for (int x = 0; x < width; ++x) {
            if (mid[x] != 0) continue;
            // Compares with 1 exactly, so pixels set to 2 earlier in this scan do not spread the
            // ring further.
            const bool touches = (x > 0 && mid[x - 1] == 1) || (x + 1 < width && mid[x + 1] == 1) ||
                                 (up != nullptr && up[x] == 1) || (down != nullptr && down[x] == 1);
            if (touches) {
                mid[x] = 2;
                ring.push_back(pixelIndex(x, y, width));
            }
        }
    }
    for (int depth = 0; depth < 2 && !ring.empty(); ++depth) {
        for (std::size_t i : ring) {
            int sum[3] = {0, 0, 0}, count = 0;
            forNeighbours(i, [&](std::size_t j) {
                // Ring members still have state 2 and are skipped, so the result does not depend
                // on the order within the ring.
                if (state[j] != 1) return;
                for (std::size_t c = 0; c < 3; ++c) sum[c] += out[j * 4 + c];
                ++count;
            });
            // Adding count / 2 rounds to nearest: 10 and 11 give (21 + 1) / 2 = 11. Alpha is left
            // at 0, so the pixel stays invisible.
            for (std::size_t c = 0; c < 3; ++c) out[i * 4 + c] = static_cast<std::uint8_t>((sum[c] + count / 2) / std::max(count, 1));
        }
        // Only after the whole ring is coloured does it count as a colour source, for the next
        // ring.
        for (std::size_t i : ring) state[i] = 1;
        if (depth == 1) break;
        std::vector<std::size_t> next;
        for (std::size_t i : ring) {
            forNeighbours(i, [&](std::size_t j) {
                if (state[j] == 0) {
                    // Marking at once keeps a pixel with several ring neighbours from being queued
                    // twice.
                    state[j] = 2;
                    next.push_back(j);
                }
            });
        }
        ring.swap(next);
    }
}

}  // namespace Art
