#pragma once
// One pointer event from a backend, at a screen point (pixels, origin at
// the top-left corner, y down). The scene supports a single pointer.
//
// Cancel ends a press that the player did not end: the window lost the
// focus, went to the background or the pointer left it. It reaches the
// pressed node as onPointerCancel (by default the same as a release); a
// control that acts on release (the launcher) does nothing on a cancel.
#include "engine/Vector.hpp"

namespace Engine {

struct PointerEvent {
    enum class Kind { Press, Move, Release, Cancel };
    Kind kind;
    Vec2 screen;
};

}  // namespace Engine
