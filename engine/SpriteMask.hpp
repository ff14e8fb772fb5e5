#pragma once
// A stencil mask: renderers of the sorting range [frontOrder, backOrder)
// that ask for masking are drawn only where the mask's texture covers, a
// quad of `size` engine units centred on the mask's node.
// The SDL drawer applies every mask as its rectangle: whatever is drawn
// below the mask's node is clipped to the quad's bounds (see SceneDrawer).
// A change counts as a change of the scene's drawing (see ChangeMark).
#include <string>
#include <string_view>

#include "engine/ChangeMark.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class Node;

class SpriteMask {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) {
        if (on == enabled_) return;
        enabled_ = on;
        changed_();
    }
    const std::string& texture() const { return texture_; }
    void setTexture(std::string_view name) {
        if (name == texture_) return;
        texture_ = name;
        changed_();
    }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) {
        if (s == size_) return;
        size_ = s;
        changed_();
    }
    int frontOrder() const { return frontOrder_; }
    int backOrder() const { return backOrder_; }
    void setRange(int front, int back) {
        frontOrder_ = front;
        backOrder_ = back;
        changed_();
    }

private:
    friend class Node;
    ChangeMark changed_;  // bound by the node it is added to
    bool enabled_ = true;
    std::string texture_;
    Vec2 size_{1, 1};
    int frontOrder_ = 0;
    int backOrder_ = 0;
};

}  // namespace Engine
