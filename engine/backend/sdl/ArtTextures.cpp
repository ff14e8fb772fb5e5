#include "engine/backend/sdl/ArtTextures.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "art/ArtLibrary.hpp"

namespace Engine::Sdl {
namespace {

// One axis of an area-average resample: out[i] covers in[i*f .. (i+1)*f).
// Works on premultiplied float RGBA, `stride` floats between neighbours.
void shrinkAxis(const std::vector<float>& in, int inLen, int lines, int inStride, int lineStride,
                std::vector<float>& out, int outLen, int outStride, int outLineStride) {
    const double f = static_cast<double>(inLen) / outLen;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < outLen; ++i) {
            const double a = i * f, b = (i + 1) * f;
            float acc[4] = {0, 0, 0, 0};
            for (int j = static_cast<int>(a); j < inLen && j < b; ++j) {
                const double w = std::min<double>(b, j + 1) - std::max<double>(a, j);
                const float* px = &in[static_cast<std::size_t>(line) * lineStride + static_cast<std::size_t>(j) * inStride];
                for (int c = 0; c < 4; ++c) acc[c] += static_cast<float>(w) * px[c];
            }
            float* o = &out[static_cast<std::size_t>(line) * outLineStride + static_cast<std::size_t>(i) * outStride];
            for (int c = 0; c < 4; ++c) o[c] = acc[c] / static_cast<float>(f);
        }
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
    const int W = t.width, H = t.height;
    std::vector<float> src(static_cast<std::size_t>(W) * H * 4);
    for (std::size_t i = 0; i < static_cast<std::size_t>(W) * H; ++i) {
        const float a = t.pixels[i * 4 + 3] / 255.0f;
        for (int c = 0; c < 3; ++c) src[i * 4 + c] = t.pixels[i * 4 + c] / 255.0f * a;
        src[i * 4 + 3] = a;
    }
    std::vector<float> dst(static_cast<std::size_t>(w) * h * 4);
    if (w > W) {
        grow(src, W, H, dst, w, h);
    } else {
        std::vector<float> mid(static_cast<std::size_t>(w) * H * 4);
        shrinkAxis(src, W, H, 4, W * 4, mid, w, 4, w * 4);
        shrinkAxis(mid, H, w, w * 4, 4, dst, h, w * 4, 4);
    }
    out.resize(dst.size());
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        const float a = dst[i * 4 + 3];
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0 ? dst[i * 4 + c] / a : 0.0f;
            out[i * 4 + c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
        }
        out[i * 4 + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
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
        if (factor > 0.95f && factor < 1.05f) return TexturePixels{t.width, t.height, t.pixels};
        const int w = std::max(1, static_cast<int>(std::lround(t.width * factor)));
        const int h = std::max(1, static_cast<int>(std::lround(t.height * factor)));
        resample(t, w, h, *scratch);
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
