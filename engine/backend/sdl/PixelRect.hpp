#pragma once
// Rectangles of whole logical pixels, as the drawer plans, clips and
// redraws with them: SDL's own rectangle type with the few operations the
// drawer needs, written out so that an empty rectangle (w or h of 0 or
// less) behaves the same in every one of them.
#include <SDL.h>

#include <algorithm>

namespace Engine::Sdl {

inline bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

inline SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

inline SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return !empty(intersection(a, b)); }

inline bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Closer than gap on both axes (overlapping included).
inline bool near(const SDL_Rect& a, const SDL_Rect& b, int gap) {
    return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

inline long long area(const SDL_Rect& r) { return empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

inline bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace Engine::Sdl
