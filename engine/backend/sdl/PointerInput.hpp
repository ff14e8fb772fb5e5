#pragma once
// Mouse and touch as the scene's single pointer: press, move, release at
// logical screen points (the renderer has already mapped them out of the
// window's letterbox and HiDPI scaling).
//
// SDL reports a touch twice by default, as a finger and as a synthetic
// mouse (and may report a mouse as a synthetic finger); only the real
// device of each is used, and whichever presses first owns the pointer
// until it releases: a second finger or a mouse press during a touch is
// ignored. Only the left mouse button presses.
#include <vector>

#include "engine/PointerEvent.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"

namespace Engine::Sdl {

class PointerInput {
public:
    // Appends what the event means for the pointer (often nothing).
    // `logical` is the logical screen size, for the normalised finger
    // coordinates.
    void handle(const SDL_Event& event, Vec2 logical, std::vector<PointerEvent>& out);
    // The pointer is gone (focus lost, app in background, out of the
    // window): a held press is cancelled where the pointer was last seen,
    // never released (a release would fire the launcher).
    void lost(std::vector<PointerEvent>& out);
    bool down() const { return owner_ != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
    Vec2 last_{0, 0};
};

}  // namespace Engine::Sdl
