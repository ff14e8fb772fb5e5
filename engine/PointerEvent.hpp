#pragma once
// One pointer event from a backend, at a screen point (pixels, origin at
// the top-left corner, y down). The scene supports a single pointer.
#include "engine/Vector.hpp"

namespace Engine {

struct PointerEvent {
    enum class Kind { Press, Move, Release };
    Kind kind;
    Vec2 screen;
};

}  // namespace Engine
