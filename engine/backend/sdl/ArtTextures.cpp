#include "engine/backend/sdl/ArtTextures.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "art/ArtLibrary.hpp"

namespace Engine::Sdl {
namespace {

// One row of an area-average shrink: out[i] covers in[i*f .. (i+1)*f), on
// premultiplied float RGBA.
void shrinkRow(const float* in, int inLen, float* out, int outLen) {
    const double f = static_cast<double>(inLen) / outLen;
    for (int i = 0; i < outLen; ++i) {
        const double a = i * f, b = (i + 1) * f;
        float acc[4] = {0, 0, 0, 0};
        for (int j = static_cast<int>(a); j < inLen && j < b; ++j) {
            const float w = static_cast<float>(std::min<double>(b, j + 1) - std::max<double>(a, j));
            for (int c = 0; c < 4; ++c) acc[c] += w * in[j * 4 + c];
        }
        for (int c = 0; c < 4; ++c) out[i * 4 + c] = acc[c] / static_cast<float>(f);
    }
}

// Source row y as premultiplied float RGBA.
void premultipliedRow(const Art::Texture& t, int y, float* row) {
    const std::uint8_t* px = &t.pixels[static_cast<std::size_t>(y) * t.width * 4];
    for (int x = 0; x < t.width; ++x) {
        const float a = px[x * 4 + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) row[x * 4 + c] = px[x * 4 + c] / 255.0f * a;
        row[x * 4 + 3] = a;
    }
}

void straightRow(const float* in, int w, std::uint8_t* out) {
    for (int x = 0; x < w; ++x) {
        const float a = in[x * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0 ? in[x * 4 + c] / a : 0.0f;
            out[x * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
        out[x * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
}

// The shrink a row at a time, so it needs memory for a few rows only (the
// game's largest pictures would otherwise need several megabytes of floats
// at start-up, next to everything else the window holds).
void shrink(const Art::Texture& t, int w, int h, std::vector<std::uint8_t>& out) {
    const int W = t.width, H = t.height;
    std::vector<float> row(static_cast<std::size_t>(W) * 4), narrow(static_cast<std::size_t>(w) * 4),
        acc(static_cast<std::size_t>(w) * 4);
    out.resize(static_cast<std::size_t>(w) * h * 4);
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
        straightRow(acc.data(), w, &out[static_cast<std::size_t>(i) * w * 4]);
    }
}

// Bilinear enlargement of premultiplied float RGBA (pixel centres aligned).
void grow(const std::vector<float>& src, int W, int H, std::vector<float>& dst, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const float sy = std::clamp((y + 0.5f) * H / h - 0.5f, 0.0f, static_cast<float>(H - 1));
        const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, H - 1);
        const float fy = sy - y0;
        for (int x = 0; x < w; ++x) {
            const float sx = std::clamp((x + 0.5f) * W / w - 0.5f, 0.0f, static_cast<float>(W - 1));
            const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, W - 1);
            const float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) { return src[(static_cast<std::size_t>(yy) * W + xx) * 4 + c]; };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                dst[(static_cast<std::size_t>(y) * w + x) * 4 + c] = top + (bottom - top) * fy;
            }
        }
    }
}

// The texture at w x h pixels: area-averaged when smaller, bilinear when larger.
void resample(const Art::Texture& t, int w, int h, std::vector<std::uint8_t>& out) {
    if (w <= t.width) {
        shrink(t, w, h, out);
        return;
    }
    const int W = t.width, H = t.height;
    std::vector<float> src(static_cast<std::size_t>(W) * H * 4);
    for (int y = 0; y < H; ++y) premultipliedRow(t, y, &src[static_cast<std::size_t>(y) * W * 4]);
    std::vector<float> dst(static_cast<std::size_t>(w) * h * 4);
    grow(src, W, H, dst, w, h);
    out.resize(dst.size());
    for (int y = 0; y < h; ++y) {
        straightRow(&dst[static_cast<std::size_t>(y) * w * 4], w, &out[static_cast<std::size_t>(y) * w * 4]);
    }
}

}  // namespace

TextureSource artTextureSource(Art::ArtLibrary& art, float pixelsPerDesignUnit) {
    if (!(pixelsPerDesignUnit > 0)) return artTextureSource(art);
    auto scratch = std::make_shared<std::vector<std::uint8_t>>();
    return [&art, pixelsPerDesignUnit, scratch](std::string_view name) -> std::optional<TexturePixels> {
        if (!Art::ArtLibrary::hasTexture(name)) return std::nullopt;
        const Art::Texture& t = art.texture(name);
        const float factor = pixelsPerDesignUnit / t.pixelScale();
        int w = t.width, h = t.height;
        if (factor > 0.95f && factor < 1.05f) {
            scratch->assign(t.pixels.begin(), t.pixels.end());
        } else {
            w = std::max(1, static_cast<int>(std::lround(t.width * factor)));
            h = std::max(1, static_cast<int>(std::lround(t.height * factor)));
            resample(t, w, h, *scratch);
        }
        // The backend keeps its own copy: the library makes the picture
        // again if it is ever asked for it anew (after a device reset).
        art.release(name);
        return TexturePixels{w, h, *scratch};
    };
}

TextureSource artTextureSource(Art::ArtLibrary& art) {
    return [&art](std::string_view name) -> std::optional<TexturePixels> {
        if (!Art::ArtLibrary::hasTexture(name)) return std::nullopt;
        const Art::Texture& t = art.texture(name);
        return TexturePixels{t.width, t.height, t.pixels};
    };
}

void addArtSounds(Art::ArtLibrary& art, Audio::AudioClipLibrary& clips) {
    for (const std::string& name : Art::ArtLibrary::soundNames()) {
        const Art::Sound& s = art.sound(name);
        clips.add(Audio::AudioClip::make(name, s.samples, s.loops));
        art.release(name);  // the clip has its own copy: keep one, not two
    }
}

}  // namespace Engine::Sdl
