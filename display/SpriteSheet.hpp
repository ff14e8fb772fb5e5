#pragma once
// The texture window of one frame of a sprite sheet of equal cells, laid out
// row by row: frame 1 is the cell at the texture-coordinate origin, frames
// advance along a row and then to the next row. Offsets and scale are in
// texture space (0 to 1). Frame numbers outside the sheet give offsets
// outside 0..1 (no table is read); rows and columns must be at least 1.
#include "engine/Vector.hpp"

namespace Tavolin::Core::Display {

struct SpriteSheet {
    int rows = 1;
    int columns = 1;

    Engine::Vec2 scale() const noexcept {
        return {1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)};
    }
    Engine::Vec2 offset(int frame) const noexcept {
        const int cell = frame - 1;
        return {static_cast<float>(cell % columns) / static_cast<float>(columns),
                static_cast<float>(cell / columns) / static_cast<float>(rows)};
    }
};

}  // namespace Tavolin::Core::Display
