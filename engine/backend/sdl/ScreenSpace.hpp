#pragma once
// The scene as the screen sees it: the main camera's view (world units to
// the logical pixels of the renderer) and colours as SDL's bytes. Shared by
// the frame planner and the line geometry, which both place things on the
// screen.
#include <SDL.h>

#include <cmath>

#include "engine/Color.hpp"
#include "engine/Vector.hpp"

namespace Engine::Sdl {

struct CameraView {
    Vec2 centre;
    Vec2 half;    // world units shown either side of the centre
    Vec2 screen;  // logical pixels
    SDL_FPoint toScreen(Vec2 w) const {
        return {(((w.x - centre.x) / half.x) + 1) * 0.5f * screen.x, (1 - (w.y - centre.y) / half.y) * 0.5f * screen.y};
    }
};

inline Uint8 channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

inline SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

}  // namespace Engine::Sdl
