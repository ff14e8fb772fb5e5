#pragma once
// How a frame brought the window's picture up to date. No SDL here: the
// backend's callers (tests, benchmarks) see it too.
namespace Engine::Sdl {

enum class Redraw {
    Nothing,  // the picture did not change: nothing drawn, nothing to present
    Part,     // only the changed rectangles were drawn again
    Whole,    // cleared and drawn whole
};

}  // namespace Engine::Sdl
