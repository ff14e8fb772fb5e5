#include "engine/backend/sdl/TextureCache.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Log.hpp"

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {
// Bytes converted at a time on upload.
constexpr int kBandBytes = 64 * 1024;

// The smallest rectangle holding every pixel that is not fully
// transparent. Each row is read only from its ends inwards to what has
// shown so far, so the work is about the transparent margin, not the
// picture.
// rgba: width x height RGBA pixels.
SDL_Rect shownPart(std::span<const std::uint8_t> rgba, int width, int height) {
    auto alpha = [rgba, width](int x, int y) {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3];
    };
    auto rowShows = [&](int y) {
        for (int x = 0; x < width; ++x) {
            if (alpha(x, y) != 0) return true;
        }
        return false;
    };
    int y0 = 0;
    while (y0 < height && !rowShows(y0)) ++y0;
    if (y0 == height) return {};
    int y1 = height;
    while (!rowShows(y1 - 1)) --y1;
    int x0 = width, x1 = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < x0; ++x) {
            if (alpha(x, y) != 0) {
                x0 = x;
                break;
            }
        }
        for (int x = width - 1; x >= x1; --x) {
            if (alpha(x, y) != 0) {
                x1 = x + 1;
                break;
            }
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Every pixel fully covered (rgba: that many RGBA pixels).
bool allOpaque(std::span<const std::uint8_t> rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) return false;
    }
    return true;
}

// RGBA bytes to ARGB8888 words (B, G, R, A in memory on this little-endian
// target): a loop the compiler vectorises, some four times fewer
// instructions than SDL_ConvertPixels' general path on the first frame's
// few megabytes.
void rgbaToArgb(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels) {
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "ARGB8888 byte order assumed");
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint32_t v;  // A B G R from the top byte down
        std::memcpy(&v, from + 4 * i, 4);
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);  // R and B change places
        std::memcpy(to + 4 * i, &v, 4);
    }
}
}  // namespace

std::optional<TexturePixels::Ready> readyForUpload(std::span<std::uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (rgba.size() < n * 4) return std::nullopt;
    TexturePixels::Ready r;
    r.opaque = allOpaque(rgba, n);
    const SDL_Rect content = r.opaque ? SDL_Rect{0, 0, width, height} : shownPart(rgba, width, height);
    r.x = content.x;
    r.y = content.y;
    r.width = content.w;
    r.height = content.h;
    // In place: the conversion reads each word before writing it back.
    rgbaToArgb(rgba.data(), rgba.data(), n);
    return r;
}

void TextureCache::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    entries_.clear();
    ++drops_;
    renderer_ = renderer;
}

const TextureCache::Entry* TextureCache::get(std::string_view name) {
    if (!renderer_) return nullptr;
    if (auto it = entries_.find(name); it != entries_.end()) return &it->second;
    return &entries_.emplace(std::string(name), load(name)).first->second;
}

void TextureCache::invalidate() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.texture != nullptr; });
    ++drops_;
}

void TextureCache::put(std::string_view name, const Image& picture) {
    runtime_.insert_or_assign(std::string(name), picture);
    if (auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
    ++drops_;
}

std::size_t TextureCache::loaded() const {
    std::size_t n = 0;
    for (const auto& [name, e] : entries_) n += e.texture ? 1 : 0;
    return n;
}

TextureCache::Entry TextureCache::load(std::string_view name) {
    const std::string label(name);
    std::optional<TexturePixels> px;
    if (auto it = runtime_.find(name); it != runtime_.end()) {
        px = TexturePixels{static_cast<int>(it->second.width()), static_cast<int>(it->second.height()),
                           it->second.pixels()};
    } else if (source_) {
        px = source_(name);
    }
    if (!px) {
        Log::warning("SDL backend: no texture named \"" + label + "\"; it draws as nothing");
        return {};
    }
    if (px->width <= 0 || px->height <= 0 ||
        px->rgba.size() < static_cast<std::size_t>(px->width) * static_cast<std::size_t>(px->height) * 4) {
        Log::error("SDL backend: texture \"" + label + "\" has " + std::to_string(px->rgba.size()) +
                   " bytes for " + std::to_string(px->width) + " x " + std::to_string(px->height) +
                   " pixels; it draws as nothing");
        return {};
    }
    // Stored in the renderer's own 32-bit layout (ARGB8888 for the software
    // renderer and most others): blits between equal layouts take SDL's fast
    // paths, where a per-pixel format conversion is several times slower.
    const std::size_t n = static_cast<std::size_t>(px->width) * static_cast<std::size_t>(px->height);
    const bool opaque = px->ready ? px->ready->opaque : allOpaque(px->rgba, n);
    const SDL_Rect content = px->ready    ? SDL_Rect{px->ready->x, px->ready->y, px->ready->width, px->ready->height}
                             : opaque     ? SDL_Rect{0, 0, px->width, px->height}
                                          : shownPart(px->rgba, px->width, px->height);
    TexturePtr texture(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, px->width, px->height));
    auto failed = [&] {
        Log::error("SDL backend: cannot upload texture \"" + label + "\" (" + std::to_string(px->width) + " x " +
                   std::to_string(px->height) + "): " + SDL_GetError() + "; it draws as nothing");
        return Entry{};
    };
    if (!texture) return failed();
    const int pitch = px->width * 4;
    if (px->ready) {
        // Already in the texture's layout: copied as it is.
        if (SDL_UpdateTexture(texture.get(), nullptr, px->rgba.data(), pitch) != 0) return failed();
    } else {
        // Converted and uploaded a band of rows at a time: a whole converted
        // copy would add the picture's size again to the start-up peak.
        const int bandRows = std::max(1, kBandBytes / pitch);
        std::vector<std::uint8_t> band(static_cast<std::size_t>(pitch) *
                                       static_cast<std::size_t>(std::min(bandRows, px->height)));
        for (int y = 0; y < px->height; y += bandRows) {
            const int rows = std::min(bandRows, px->height - y);
            const SDL_Rect area{0, y, px->width, rows};
            const std::uint8_t* from = px->rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
            rgbaToArgb(from, band.data(), static_cast<std::size_t>(px->width) * static_cast<std::size_t>(rows));
            if (SDL_UpdateTexture(texture.get(), &area, band.data(), pitch) != 0) return failed();
        }
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    ++uploads_;
    return {std::move(texture), px->width, px->height, opaque, content};
}

}  // namespace Engine::Sdl
