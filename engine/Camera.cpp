/*
 * Converts between screen pixels and world units through a 0 to 1 fraction of the screen, flipping
 * y on the way.
 */
#include "engine/Camera.hpp"

#include "engine/Node.hpp"

namespace Engine {

Vec2 Camera::screenToWorld(Vec2 screen, Vec2 screenSize) const {
    const Vec3 c = node_->worldPosition();
    // A screen without width maps to the camera's centre, since 0.5 * 2 - 1 is 0.
    const float nx = screenSize.x > 0 ? screen.x / screenSize.x : 0.5f;
    const float ny = screenSize.y > 0 ? screen.y / screenSize.y : 0.5f;
    // With the default 4 and 0.6, pixel (0, 0) lands 2.4 left of and 4 above the centre.
    return {c.x + (nx * 2 - 1) * halfHeight_ * aspect_, c.y + (1 - ny * 2) * halfHeight_};
}

Vec2 Camera::worldToScreen(Vec2 world, Vec2 screenSize) const {
    const Vec3 c = node_->worldPosition();
    const float halfWidth = halfHeight_ * aspect_;
    const float nx = halfWidth != 0 ? ((world.x - c.x) / halfWidth + 1) * 0.5f : 0.5f;
    const float ny = halfHeight_ != 0 ? (1 - (world.y - c.y) / halfHeight_) * 0.5f : 0.5f;
    return {nx * screenSize.x, ny * screenSize.y};
}

}  // namespace Engine
