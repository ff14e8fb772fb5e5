#pragma once
// The orthographic camera: it looks along +z from its node's world position
// and shows `halfHeight` engine units above and below its centre and
// halfHeight * aspect to either side, whatever the screen's own shape (a
// screen of another shape is stretched to fit).
#include "engine/Vector.hpp"

namespace Engine {

class Node;

class Camera {
public:
    explicit Camera(Node& node) : node_(&node) {}

    Node& node() const { return *node_; }
    float halfHeight() const { return halfHeight_; }
    void setHalfHeight(float h) { halfHeight_ = h; }
    float aspect() const { return aspect_; }
    void setAspect(float a) { aspect_ = a; }

    // A screen point (pixels, origin top-left, y down) of a screen of the
    // given size to the world plane.
    Vec2 screenToWorld(Vec2 screen, Vec2 screenSize) const;
    Vec2 worldToScreen(Vec2 world, Vec2 screenSize) const;

private:
    Node* node_;
    float halfHeight_ = 4;
    float aspect_ = 0.6f;
};

}  // namespace Engine
