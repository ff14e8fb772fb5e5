#pragma once
// A line on a node: a polyline through `points` (node-local engine units,
// so it moves, turns and scales with the node), as wide as `startWidth` at
// the first point and `endWidth` at the last (world engine units, not
// scaled by the node), coloured from `startColor` to `endColor` along its
// length. `loop` closes it back to the first point. With a texture the
// picture is stretched along the line (across: its height; along: its
// width); without one the line is plain colour. Sorted with the sprite
// renderers by layer and order.
//
// The material names the shader the line was made with ("Particles/Additive"
// for the display framework's plain colour lines) and carries its colour
// properties; how the line blends is `blend`.
//
// The setters and non-const accessors count as changes of the scene's
// drawing (see ChangeMark); the public fields do not, and a drawer that
// keeps its plans compares them itself.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Color.hpp"
#include "engine/Material.hpp"
#include "engine/Sorting.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class LineRenderer : public Sorting {
public:
    enum class Blend { Alpha, Additive };

    std::vector<Vec2>& points() {
        changed_();
        return points_;
    }
    const std::vector<Vec2>& points() const { return points_; }
    std::size_t pointCount() const { return points_.size(); }
    // Grows with points at the node's origin, or drops the last ones; the
    // storage is kept, so redrawing a line of the same size allocates nothing.
    void setPointCount(std::size_t count);
    // Refused with a log line for an index past the end or a point that is
    // not a number; returns whether the point was set.
    bool setPoint(std::size_t index, Vec2 point);

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool loop = false;
    Blend blend = Blend::Alpha;

    const std::string& texture() const { return texture_; }
    void setTexture(std::string_view name) {
        if (name == texture_) return;
        texture_ = name;
        changed_();
    }

    Material& material() {
        changed_();
        return material_;
    }
    const Material& material() const { return material_; }
    void setMaterial(Material material) {
        material_ = std::move(material);
        changed_();
    }

private:
    std::vector<Vec2> points_;
    std::string texture_;
    Material material_;
};

}  // namespace Engine
