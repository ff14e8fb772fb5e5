#pragma once
// The still layers: the leading run of upright sprites that stood still
// since the last frame (background, frames, panels), kept composed in one
// texture of the logical screen's size, so a frame copies it once instead
// of blending each of them again.
//
// The composition stands for the copies it was made of, and is used only
// while this frame's plan begins with exactly those. It is made in the
// window's own pixel layout where the renderer can draw into it, so it
// reaches the window by a plain copy.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/backend/sdl/FramePlan.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"

namespace Engine::Sdl {

class StillLayers {
public:
    // Fewer copies than this are not worth a composition.
    static constexpr std::size_t kMinStaticCopies = 2;

    // The records of now the composition stands for, from 0 (0: it is not
    // usable this frame). compose: it may be made again to stand for the
    // part of now that is the same as in last.
    std::size_t prefix(SDL_Renderer* renderer, int w, int h, bool compose, const FramePlan& now, const FramePlan& last);
    // The composition, when prefix() gave more than 0.
    SDL_Texture* texture() const { return cache_.get(); }
    // A texture was uploaded: a pointer in the copies may now name another
    // picture, so they no longer say what the composition shows.
    void forget() { cached_.clear(); }
    // The renderer lost its targets: the composition is gone too.
    void reset() {
        cached_.clear();
        cache_.reset();
        renderer_ = nullptr;
    }

private:
    std::vector<Copy> cached_;  // what the composition shows, in order
    TexturePtr cache_;
    SDL_Renderer* renderer_ = nullptr;
    int w_ = 0, h_ = 0;
};

}  // namespace Engine::Sdl
