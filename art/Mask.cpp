/*
 * Blurs images and sums coverage. Mask::blur() hands its values to boxBlur(), which works on raw
 * interleaved floats and so serves several channels too. Each of its three passes averages along
 * the rows and then down the columns with running sums, so the work per value does not grow with
 * the radius. blurReach() repeats the radius formula of boxBlur() and must stay in step with it.
 */
#include "art/Mask.hpp"

#include <algorithm>
#include <cmath>

namespace Art {

Mask::Mask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      values_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0f) {}

void Mask::blur(float radius) {
    if (!values_.empty()) boxBlur(values_.data(), width_, height_, 1, radius);
}

double Mask::area() const {
    double sum = 0;
    for (float v : values_) sum += v;
    return sum;
}

// Three passes spread coverage by r pixels each, and 2 more are added as a margin: radius 10 gives
// r = 6 and a reach of 20.
int blurReach(float radius) { return 3 * static_cast<int>(std::lround(radius / 1.7f)) + 2; }

void boxBlur(float* data, int width, int height, int channels, float radius) {
    // Three box passes of radius r approximate a Gaussian of sigma ~ r.
    const int r = static_cast<int>(std::lround(radius / 1.7f));
    // A radius below about 0.85 rounds to r = 0 and leaves the image as it is.
    if (r < 1 || width <= 0 || height <= 0) return;
    const auto ch = static_cast<std::size_t>(channels);
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    const std::size_t rowLen = w * ch;
    // The divisor stays 2r + 1 at the borders as well, where part of the window is empty, so
    // coverage fades there.
    const float inv = 1.0f / static_cast<float>(2 * r + 1);
    std::vector<float> line, copy(rowLen * h), sums(rowLen);
    for (int pass = 0; pass < 3; ++pass) {
        // Across each row: a running sum over the window [x - r, x + r],
        // read from a copy of the row padded with r + 1 empty pixels a side.
        const std::size_t pad = static_cast<std::size_t>(r + 1) * ch;
        line.assign(rowLen + 2 * pad, 0.0f);
        for (std::size_t y = 0; y < h; ++y) {
            float* row = data + y * rowLen;
            std::copy(row, row + rowLen, line.begin() + static_cast<std::ptrdiff_t>(pad));
            const float* in = line.data() + pad;
            for (std::size_t c = 0; c < ch; ++c) {
                float sum = 0;
                for (int x = -r; x <= r; ++x) sum += in[static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(ch) + static_cast<std::ptrdiff_t>(c)];
                const float* add = in + static_cast<std::ptrdiff_t>((r + 1)) * static_cast<std::ptrdiff_t>(ch) + static_cast<std::ptrdiff_t>(c);
                const float* drop = in - static_cast<std::ptrdiff_t>(r) * static_cast<std::ptrdiff_t>(ch) + static_cast<std::ptrdiff_t>(c);
                float* out = row + c;
                for (std::size_t x = 0; x < w; ++x) {
                    out[x * ch] = sum * inv;
                    // At the last x, add reads r + 1 pixels further on, which sets the width of
                    // the padding. drop needs the old values, which out has already overwritten in
                    // data.
                    sum += add[x * ch] - drop[x * ch];
                }
            }
        }
        // Down the columns: whole rows at a time, so memory is read in order.
        std::copy(data, data + rowLen * h, copy.begin());
        std::fill(sums.begin(), sums.end(), 0.0f);
        // Rows 0 to r form the window of row 0. With r = 2 and five rows, row 3 joins after row 0
        // is written, and row 0 leaves after row 2.
        for (int y = 0; y <= std::min(r, height - 1); ++y) {
            const float* src = copy.data() + static_cast<std::size_t>(y) * rowLen;
            for (std::size_t i = 0; i < rowLen; ++i) sums[i] += src[i];
        }
        for (int y = 0; y < height; ++y) {
            float* out = data + static_cast<std::size_t>(y) * rowLen;
            for (std::size_t i = 0; i < rowLen; ++i) out[i] = sums[i] * inv;
            const int add = y + r + 1, drop = y - r;
            if (add < height) {
                const float* src = copy.data() + static_cast<std::size_t>(add) * rowLen;
                for (std::size_t i = 0; i < rowLen; ++i) sums[i] += src[i];
            }
            if (drop >= 0) {
                const float* src = copy.data() + static_cast<std::size_t>(drop) * rowLen;
                for (std::size_t i = 0; i < rowLen; ++i) sums[i] -= src[i];
            }
        }
    }
}

}  // namespace Art
