/*
 * Turns finished canvases into pictures with a frame list, and resamples a picture to another
 * pixel density. For a resample, rescaled picks the new size and hands over to shrink or grow;
 * both turn source rows into premultiplied floats, blend them into one output row and let
 * straightRow write it as straight bytes. Blending premultiplied values weights each colour by its
 * alpha. The frames are scaled afterwards while the design sizes stay, so pixelScale() then
 * reports the new density.
 */
#include "art/Texture.hpp"

#include <algorithm>
#include <cmath>

namespace Art {

Texture::Pixel Texture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Worked out in size_t so that a large picture cannot overflow int. In a picture 10 wide,
    // pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Texture Texture::fromCanvas(std::string name, const Canvas& canvas, float designWidth, float designHeight, bool dither) {
    Texture t;
    t.name = std::move(name);
    t.width = canvas.width();
    t.height = canvas.height();
    t.pixels = canvas.toRgba8(dither);
    t.designWidth = designWidth;
    t.designHeight = designHeight;
    t.frames = {{0, 0, t.width, t.height}};
    return t;
}

Texture Texture::sheet(std::string name, const Canvas& canvas, int columns, int rows, float cellDesignWidth,
                       float cellDesignHeight) {
    // The design size passed on is that of one cell, because pixelScale() divides a frame's width
    // by it.
    Texture t = fromCanvas(std::move(name), canvas, cellDesignWidth, cellDesignHeight);
    t.columns = columns;
    t.rows = rows;
    t.frames.clear();
    // Whole-number division: columns and rows must not be 0, and pixels left over at the right or
    // bottom belong to no frame. A canvas 302 wide in 3 columns gives cells of 100 at x = 0, 100
    // and 200.
    const int cw = t.width / columns, ch = t.height / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) t.frames.push_back({c * cw, r * ch, cw, ch});
    }
    return t;
}

namespace {

// One row of an area-average shrink: out[i] covers in[i*f .. (i+1)*f), on
// premultiplied float RGBA.
void shrinkRow(const float* in, int inLen, float* out, int outLen) {
    const double f = static_cast<double>(inLen) / outLen;
    for (int i = 0; i < outLen; ++i) {
        const double a = i * f, b = (i + 1) * f;
        float acc[4] = {0, 0, 0, 0};
        for (int j = static_cast<int>(a); j < inLen && j < b; ++j) {
            // The overlap of source pixel j with a..b. Shrinking 5 pixels to 2 gives f = 2.5:
            // out[0] takes pixels 0, 1 and 2 with weights 1, 1 and 0.5. The weights add up to f,
            // hence the division below.
            const float w = static_cast<float>(std::min<double>(b, j + 1) - std::max<double>(a, j));
            for (int c = 0; c < 4; ++c) acc[c] += w * in[j * 4 + c];
        }
        for (int c = 0; c < 4; ++c) out[i * 4 + c] = acc[c] / static_cast<float>(f);
    }
}

// Source row y as premultiplied float RGBA.
void premultipliedRow(const Texture& t, int y, float* row) {
    constexpr float kUnit = 1.0f / 255.0f;
    const std::uint8_t* px = &t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) * 4];
    for (int x = 0; x < t.width; ++x) {
        const float a = px[x * 4 + 3] * kUnit;
        // One factor for two steps, byte to 0..1 and times alpha: a channel of 200 under alpha 128
        // gives about 0.784 * 0.502 = 0.394.
        const float k = a * kUnit;
        for (int c = 0; c < 3; ++c) row[x * 4 + c] = px[x * 4 + c] * k;
        row[x * 4 + 3] = a;
    }
}

// 0..1 to 0..255, rounded to nearest; anything else (NaN too) clamped. A
// plain add-and-truncate: this runs for every channel of every rescaled
// pixel, and a library rounding call per channel was most of the cost.
std::uint8_t toByte(float v) {
    // NaN fails v > 0 and becomes 0. At the top, 1 gives 255.5, which truncates to 255 and still
    // fits the byte.
    const float c = v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;
    return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
}

void straightRow(const float* in, int w, std::uint8_t* out) {
    for (int x = 0; x < w; ++x) {
        const float a = in[x * 4 + 3];
        const float inverse = a > 0 ? 1.0f / a : 0.0f;
        for (int c = 0; c < 3; ++c) out[x * 4 + c] = toByte(in[x * 4 + c] * inverse);
        out[x * 4 + 3] = toByte(a);
    }
}

// Four per pixel, so the same number serves as the byte count of an RGBA row and as the float
// count of the row buffers.
std::size_t rowBytes(int w) { return static_cast<std::size_t>(w) * 4; }

// The area average of shrinkRow carried on vertically: each source row is narrowed, then added
// with the share of it that the output row covers. A source row straddling two output rows is
// converted for both. The caller sizes out to w * h * 4 bytes.
void shrink(const Texture& t, int w, int h, std::vector<std::uint8_t>& out) {
    const int W = t.width, H = t.height;
    std::vector<float> row(rowBytes(W)), narrow(rowBytes(w)), acc(rowBytes(w));
    const double f = static_cast<double>(H) / h;
    for (int i = 0; i < h; ++i) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const double a = i * f, b = (i + 1) * f;
        for (int j = static_cast<int>(a); j < H && j < b; ++j) {
            const float weight = static_cast<float>(std::min<double>(b, j + 1) - std::max<double>(a, j));
            premultipliedRow(t, j, row.data());
            shrinkRow(row.data(), W, narrow.data(), w);
            for (std::size_t k = 0; k < acc.size(); ++k) acc[k] += weight * narrow[k];
        }
        for (float& v : acc) v /= static_cast<float>(f);
        straightRow(acc.data(), w, &out[static_cast<std::size_t>(i) * rowBytes(w)]);
    }
}

// Bilinear enlargement (pixel centres aligned), on premultiplied floats,
// holding the two source rows each output row reads.
void grow(const Texture& t, int w, int h, std::vector<std::uint8_t>& out) {
    const int W = t.width, H = t.height;
    std::vector<float> upper(rowBytes(W)), lower(rowBytes(W)), row(rowBytes(w));
    int upperY = -1, lowerY = -1;
    for (int y = 0; y < h; ++y) {
        const float sy = std::clamp((y + 0.5f) * H / h - 0.5f, 0.0f, static_cast<float>(H - 1));
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, H - 1);
        const float fy = sy - y0;
        if (upperY != y0) {
            // y0 never goes back as y rises, so the old lower row is often the new upper one, and
            // swapping saves converting it again. The row numbers swap too, so the check below
            // knows what lower now holds.
            if (lowerY == y0) {
                upper.swap(lower);
                std::swap(upperY, lowerY);
            } else {
                premultipliedRow(t, y0, upper.data());
                upperY = y0;
            }
        }
        if (lowerY != y1) {
            premultipliedRow(t, y1, lower.data());
            lowerY = y1;
        }
        for (int x = 0; x < w; ++x) {
            // Enlarging 2 pixels to 4 gives -0.25, 0.25, 0.75 and 1.25, clamped to 0 and 1 at the
            // ends, so the border repeats the edge pixel.
            const float sx = std::clamp((x + 0.5f) * W / w - 0.5f, 0.0f, static_cast<float>(W - 1));
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, W - 1);
            const float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const float* a = upper.data();
                const float* b = lower.data();
                const float top = a[x0 * 4 + c] + (a[x1 * 4 + c] - a[x0 * 4 + c]) * fx;
                const float bottom = b[x0 * 4 + c] + (b[x1 * 4 + c] - b[x0 * 4 + c]) * fx;
                row[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] = top + (bottom - top) * fy;
            }
        }
        straightRow(row.data(), w, &out[static_cast<std::size_t>(y) * rowBytes(w)]);
    }
}

// Frames are scaled by their edges, not their widths, so neighbours still meet: cells of 5 in a
// width of 15 scaled to 8 get edges 0, 3, 5 and 8.
int scaledEdge(int v, int from, int to) {
    return static_cast<int>(std::lround(static_cast<double>(v) * to / from));
}

}  // namespace

Texture rescaled(Texture t, float pixelsPerDesignUnit) {
    if (!(pixelsPerDesignUnit > 0) || t.width <= 0 || t.height <= 0) return t;
    // A 300 pixel frame covering 100 design units has scale 3; asking for 2 gives a factor of
    // 0.667 and a frame of 200.
    const float factor = pixelsPerDesignUnit / t.pixelScale();
    if (factor > 0.95f && factor < 1.05f) return t;
    const int w = std::max(1, static_cast<int>(std::lround(t.width * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(t.height * factor)));
    std::vector<std::uint8_t> pixels(rowBytes(w) * static_cast<std::size_t>(h));
    if (w <= t.width) {
        shrink(t, w, h, pixels);
    } else {
        grow(t, w, h, pixels);
    }
    for (FrameRect& f : t.frames) {
        // The far edges come first because f.x and f.y are overwritten next; t.width and t.height
        // must keep the old size until this loop is done.
        const int x1 = scaledEdge(f.x + f.width, t.width, w), y1 = scaledEdge(f.y + f.height, t.height, h);
        f.x = scaledEdge(f.x, t.width, w);
        f.y = scaledEdge(f.y, t.height, h);
        f.width = x1 - f.x;
        f.height = y1 - f.y;
    }
    t.pixels = std::move(pixels);
    t.width = w;
    t.height = h;
    return t;
}

}  // namespace Art
