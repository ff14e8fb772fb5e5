/*
 * Measures a node's box both ways: the bounds carry its corners out to the world, the point test
 * brings the point back into local space.
 */
#include "engine/BoxCollider2D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Node.hpp"

namespace Engine {

Bounds BoxCollider2D::worldBounds() const {
    const Affine2D m = node_->worldMatrix();
    const float hx = size_.x * 0.5f, hy = size_.y * 0.5f;
    const Vec2 corners[4] = {m.apply({offset_.x - hx, offset_.y - hy}), m.apply({offset_.x + hx, offset_.y - hy}),
                             m.apply({offset_.x + hx, offset_.y + hy}), m.apply({offset_.x - hx, offset_.y + hy})};
    // Starts from a corner, not zero, so a box far from the origin is not stretched to it.
    Bounds b{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y)};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y)};
    }
    return b;
}

bool BoxCollider2D::containsWorldPoint(Vec2 p) const {
    const auto inv = node_->worldMatrix().inverse();
    if (!inv) return false;
    const Vec2 local = inv->apply(p);
    // A negative size counts by its magnitude: -2 reaches 1 to either side.
    return std::fabs(local.x - offset_.x) <= std::fabs(size_.x) * 0.5f &&
           std::fabs(local.y - offset_.y) <= std::fabs(size_.y) * 0.5f;
}

}  // namespace Engine
