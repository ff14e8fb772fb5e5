#pragma once
// The orthographic camera: it looks along +z from its node's world position
// and shows `halfHeight` engine units above and below its centre and
// halfHeight * aspect to either side, whatever the screen's own shape (a
// screen of another shape is stretched to fit). A change counts as a change
// of the scene's drawing (see ChangeMark).
#include "engine/ChangeMark.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class Node;

class Camera {
public:
    explicit Camera(Node& node) : node_(&node) {}

    Node& node() const { return *node_; }
    float halfHeight() const { return halfHeight_; }
    void setHalfHeight(float h) {
        if (h == halfHeight_) return;
        halfHeight_ = h;
        changed_();
    }
    float aspect() const { return aspect_; }
    void setAspect(float a) {
        if (a == aspect_) return;
        aspect_ = a;
        changed_();
    }

    // A screen point (pixels, origin top-left, y down) of a screen of the
    // given size to the world plane.
    Vec2 screenToWorld(Vec2 screen, Vec2 screenSize) const;
    Vec2 worldToScreen(Vec2 world, Vec2 screenSize) const;

private:
    friend class Node;
    Node* node_;
    ChangeMark changed_;  // bound by the node it is added to
    float halfHeight_ = 4;
    float aspect_ = 0.6f;
};

}  // namespace Engine
