// The still layers, composed in one texture (StillLayers.hpp).
#include "engine/backend/sdl/StillLayers.hpp"

namespace Engine::Sdl {

namespace {

// The window's own pixel layout when the renderer can draw into it, so the
// composed layers reach the window by a plain copy instead of a per-pixel
// conversion (ARGB8888 to the X server's RGB888 costs several times more).
Uint32 compositionFormat(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_RendererInfo info{};
    if (!window || SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_ARGB8888;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) || SDL_BYTESPERPIXEL(format) != 4) {
        return SDL_PIXELFORMAT_ARGB8888;
    }
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) return format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

std::size_t StillLayers::prefix(SDL_Renderer* renderer, int w, int h, bool compose, const FramePlan& now,
                                const FramePlan& last) {
    const std::vector<Record>& recs = now.records;
    // The leading run of plain copies.
    std::size_t copies = 0;
    while (copies < recs.size() && recs[copies].upright && !recs[copies].clipped) ++copies;
    if (copies < kMinStaticCopies || !SDL_RenderTargetSupported(renderer)) return 0;

    // Another renderer or size: what was composed is of no use. The new
    // texture is made only when something is composed into it (below): the
    // first frame has nothing standing still yet, and a texture of the
    // screen's size would cost it the allocation and first touch of its
    // pixels for nothing.
    if (renderer_ != renderer || w_ != w || h_ != h) {
        cache_.reset();
        renderer_ = renderer;
        w_ = w;
        h_ = h;
        cached_.clear();
    }

    auto matches = [&](std::size_t n) {
        if (cached_.size() != n || n > copies) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(recs[i].copy == cached_[i])) return false;
        }
        return true;
    };
    if (compose) {
        // Only the part that was the same last frame counts as standing still.
        std::size_t still = 0;
        while (still < copies && still < last.records.size() && sameLook(now, recs[still], last, last.records[still])) {
            ++still;
        }
        if (still >= kMinStaticCopies && !matches(still)) {
            cached_.clear();
            if (!cache_) {
                cache_.reset(SDL_CreateTexture(renderer, compositionFormat(renderer), SDL_TEXTUREACCESS_TARGET, w, h));
                if (!cache_) return 0;
                SDL_SetTextureBlendMode(cache_.get(), SDL_BLENDMODE_NONE);
            }
            SDL_SetRenderTarget(renderer, cache_.get());
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);  // what the window is cleared to
            bool ok = true;
            for (std::size_t i = 0; i < still; ++i) ok = drawCopy(renderer, recs[i].copy) && ok;
            SDL_SetRenderTarget(renderer, nullptr);
            if (!ok) return 0;
            for (std::size_t i = 0; i < still; ++i) cached_.push_back(recs[i].copy);
        }
    }
    // The composition stands for the records it was made of, when this
    // frame begins with them.
    return cached_.size() >= kMinStaticCopies && matches(cached_.size()) ? cached_.size() : 0;
}

}  // namespace Engine::Sdl
