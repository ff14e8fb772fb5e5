#pragma once
// A rectangle on a node's plane that the pointer and point queries can hit:
// `offset` and `size` in the node's local engine units, so it turns and
// scales with the node. Only enabled colliders on active nodes are found.
#include "engine/Vector.hpp"

namespace Engine {

class Node;

// An axis-aligned rectangle in world engine units.
struct Bounds {
    Vec2 min;
    Vec2 max;
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
};

class BoxCollider2D {
public:
    explicit BoxCollider2D(Node& node) : node_(&node) {}

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 v) { offset_ = v; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 v) { size_ = v; }

    // The smallest world rectangle holding the (possibly turned) box.
    Bounds worldBounds() const;
    // Whether a world point lies in the box (edges included); false for a
    // box squashed to nothing.
    bool containsWorldPoint(Vec2 p) const;

private:
    Node* node_;
    bool enabled_ = true;
    Vec2 offset_{0, 0};
    Vec2 size_{1, 1};
};

}  // namespace Engine
