#pragma once
// A line renderer's points as triangles on the screen: a strip two
// vertices wide along the points, its width and colour running from the
// line's start values to its end values by the distance along it, mitred
// joins (cut at a limit, so a line that doubles back does not shoot a spike
// across the screen), a loop closed on itself. Written here because SDL
// draws only one-pixel lines; SDL_RenderGeometry draws these triangles on
// every renderer.
#include <SDL.h>

#include <vector>

#include "engine/Affine2D.hpp"
#include "engine/Vector.hpp"
#include "engine/backend/sdl/ScreenSpace.hpp"

namespace Engine {
class LineRenderer;
}

namespace Engine::Sdl {

class LineMesh {
public:
    enum class Result {
        Built,       // vertices and indices appended
        Nothing,     // fewer than two distinct points: nothing to draw
        NotANumber,  // a point is not a number: nothing appended
    };
    // Appends the triangles of line, placed by world and seen through view,
    // to vertices and indices (the indices count from the line's first
    // vertex). The scratch lists are kept: a steady line does not allocate.
    Result build(const LineRenderer& line, const Affine2D& world, const CameraView& view,
                 std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);

private:
    std::vector<Vec2> world_;  // the points in world units, repeats dropped
    std::vector<float> along_;  // the distance along the line to each
};

}  // namespace Engine::Sdl
