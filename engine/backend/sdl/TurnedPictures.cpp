// Turned sprites as copies of pictures made for them (TurnedPictures.hpp).
#include "engine/backend/sdl/TurnedPictures.hpp"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/FramePlan.hpp"
#include "engine/backend/sdl/PixelRect.hpp"

namespace Engine::Sdl {

namespace {

bool sameQuad(const TurnedQuad& a, const TurnedQuad& b) {
    if (a.tex != b.tex || a.u0 != b.u0 || a.v0 != b.v0 || a.u1 != b.u1 || a.v1 != b.v1) return false;
    for (int k = 0; k < 4; ++k) {
        if (a.p[k].x != b.p[k].x || a.p[k].y != b.p[k].y) return false;
    }
    return true;
}

int roundUp(int v, int step) { return (v + step - 1) / step * step; }

}  // namespace

void TurnedPictures::beginFrame(SDL_Renderer* renderer) {
    if (renderer != renderer_) {
        // The old renderer may be gone already, and with it its textures:
        // they are let go, not destroyed (a renderer that is still there
        // frees them when it goes).
        for (Slot& s : slots_) {
            static_cast<void>(s.texture.release());
            s = Slot{};
        }
        renderer_ = renderer;
    }
    ++plan_;
}

void TurnedPictures::forget() {
    for (Slot& s : slots_) s.valid = false;
}

void TurnedPictures::reset() {
    for (Slot& s : slots_) s = Slot{};
}

SDL_Rect TurnedPictures::areaOf(const TextureCache::Entry& texture, const TurnedQuad& q, int w, int h) {
    const SDL_Rect& c = texture.content;
    if (empty(c) || texture.width <= 0 || texture.height <= 0) return {};
    const float du = q.u1 - q.u0, dv = q.v1 - q.v0;
    if (!(std::fabs(du) > 0) || !(std::fabs(dv) > 0)) return {};
    // The shown part, a texel wider each way (SDL picks whole texels), as
    // fractions across the sprite's window.
    const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
    float a0 = (static_cast<float>(c.x - 1) / tw - q.u0) / du, a1 = (static_cast<float>(c.x + c.w + 1) / tw - q.u0) / du;
    float b0 = (static_cast<float>(c.y - 1) / th - q.v0) / dv, b1 = (static_cast<float>(c.y + c.h + 1) / th - q.v0) / dv;
    if (a0 > a1) std::swap(a0, a1);
    if (b0 > b1) std::swap(b0, b1);
    a0 = std::max(a0, 0.0f), a1 = std::min(a1, 1.0f);
    b0 = std::max(b0, 0.0f), b1 = std::min(b1, 1.0f);
    if (!(a0 < a1) || !(b0 < b1)) return {};
    // Through each of the two triangles' own maps (0-1-2 and 0-2-3): the
    // same for a parallelogram, and covered either way for any other quad.
    const SDL_FPoint* p = q.p;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    auto add = [&](float x, float y) {
        x0 = first ? x : std::min(x0, x);
        y0 = first ? y : std::min(y0, y);
        x1 = first ? x : std::max(x1, x);
        y1 = first ? y : std::max(y1, y);
        first = false;
    };
    for (const float a : {a0, a1}) {
        for (const float b : {b0, b1}) {
            add(p[0].x + a * (p[1].x - p[0].x) + b * (p[2].x - p[1].x), p[0].y + a * (p[1].y - p[0].y) + b * (p[2].y - p[1].y));
            add(p[0].x + a * (p[2].x - p[3].x) + b * (p[3].x - p[0].x), p[0].y + a * (p[2].y - p[3].y) + b * (p[3].y - p[0].y));
        }
    }
    // No further than the quad itself.
    float qx0 = p[0].x, qy0 = p[0].y, qx1 = p[0].x, qy1 = p[0].y;
    for (int k = 1; k < 4; ++k) {
        qx0 = std::min(qx0, p[k].x), qy0 = std::min(qy0, p[k].y);
        qx1 = std::max(qx1, p[k].x), qy1 = std::max(qy1, p[k].y);
    }
    x0 = std::max(x0, qx0), y0 = std::max(y0, qy0), x1 = std::min(x1, qx1), y1 = std::min(y1, qy1);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {};
    // Limited to the screen (which also keeps the conversion in range).
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const int ix0 = static_cast<int>(std::floor(std::clamp(x0, -1.0f, fw + 1))) - kMargin;
    const int iy0 = static_cast<int>(std::floor(std::clamp(y0, -1.0f, fh + 1))) - kMargin;
    const int ix1 = static_cast<int>(std::ceil(std::clamp(x1, -1.0f, fw + 1))) + kMargin;
    const int iy1 = static_cast<int>(std::ceil(std::clamp(y1, -1.0f, fh + 1))) + kMargin;
    return intersection({ix0, iy0, ix1 - ix0, iy1 - iy0}, {0, 0, w, h});
}

TurnedPictures::Slot* TurnedPictures::slotFor(int w, int h) {
    // Not one this plan uses; of the rest the longest unused, one whose
    // texture is large enough first.
    Slot* fits = nullptr;
    Slot* any = nullptr;
    for (Slot& s : slots_) {
        if (s.valid && s.used == plan_) continue;
        const std::uint64_t used = s.valid ? s.used : 0;
        if (!any || used < (any->valid ? any->used : 0)) any = &s;
        if (s.capacityW >= w && s.capacityH >= h && (!fits || used < (fits->valid ? fits->used : 0))) fits = &s;
    }
    return fits ? fits : any;
}

bool TurnedPictures::make(Slot& slot, const TurnedQuad& q, const SDL_Rect& area) {
    slot.valid = false;
    if (slot.capacityW < area.w || slot.capacityH < area.h) {
        // Grown in steps, to the largest asked of it, so a sprite turning
        // through its angles settles on one texture soon.
        const int cw = std::min(kMaxSide, roundUp(std::max(area.w, slot.capacityW), 32));
        const int ch = std::min(kMaxSide, roundUp(std::max(area.h, slot.capacityH), 32));
        slot.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch));
        slot.capacityW = slot.texture ? cw : 0;
        slot.capacityH = slot.texture ? ch : 0;
        if (!slot.texture) return false;
        SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    }
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, slot.texture.get()) != 0) return false;
    // Transparent where the sprite does not reach, then its texels copied
    // as they are: in the texture's own layout and unblended, SDL fills the
    // triangles with a plain copy of each texel.
    const SDL_Rect all{0, 0, area.w, area.h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    bool ok = SDL_RenderFillRect(renderer_, &all) == 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The window's own vertices, the picture's corner at the viewport's
    // origin: SDL adds the viewport after rounding them.
    const SDL_Rect view{-area.x, -area.y, area.x + area.w, area.y + area.h};
    ok = ok && SDL_RenderSetViewport(renderer_, &view) == 0;
    static constexpr SDL_Color kWhite{255, 255, 255, 255};
    const SDL_Vertex quad[4] = {{q.p[0], kWhite, {q.u0, q.v0}},
                                {q.p[1], kWhite, {q.u1, q.v0}},
                                {q.p[2], kWhite, {q.u1, q.v1}},
                                {q.p[3], kWhite, {q.u0, q.v1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(q.tex, &before);
    SDL_SetTextureBlendMode(q.tex, SDL_BLENDMODE_NONE);
    ok = ok && SDL_RenderGeometry(renderer_, q.tex, quad, 4, kQuad, 6) == 0;
    SDL_SetTextureBlendMode(q.tex, before);
    ok = SDL_SetRenderTarget(renderer_, target) == 0 && ok;
    if (!ok) return false;
    slot.valid = true;
    slot.quad = q;
    slot.area = area;
    ++made_;
    return true;
}

bool TurnedPictures::copyOf(const TextureCache::Entry& texture, const TurnedQuad& quad, SDL_Color colour, int w,
                            int h, Copy& out) {
    if (!renderer_ || !quad.tex) return false;
    const SDL_Rect area = areaOf(texture, quad, w, h);
    if (empty(area) || area.w > kMaxSide || area.h > kMaxSide) return false;
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        if (s.valid && sameQuad(s.quad, quad) && sameRect(s.area, area)) {
            slot = &s;
            break;
        }
    }
    if (!slot) {
        slot = slotFor(area.w, area.h);
        if (!slot || !make(*slot, quad, area)) return false;
    }
    slot->used = plan_;
    out.tex = slot->texture.get();
    out.src = {0, 0, area.w, area.h};
    out.dst = {static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
               static_cast<float>(area.h)};
    out.colour = colour;
    out.plain = false;
    return true;
}

}  // namespace Engine::Sdl
