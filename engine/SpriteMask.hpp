#pragma once
// A stencil mask: renderers of the sorting range [frontOrder, backOrder)
// that ask for masking are drawn only where the mask's texture covers, a
// quad of `size` engine units centred on the mask's node.
// The SDL drawer applies every mask as its rectangle: whatever is drawn
// below the mask's node is clipped to the quad's bounds (see SceneDrawer).
#include <string>
#include <string_view>

#include "engine/Vector.hpp"

namespace Engine {

class SpriteMask {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    const std::string& texture() const { return texture_; }
    void setTexture(std::string_view name) { texture_ = name; }
    Vec2 size() const { return size_; }
    void setSize(Vec2 s) { size_ = s; }
    int frontOrder() const { return frontOrder_; }
    int backOrder() const { return backOrder_; }
    void setRange(int front, int back) {
        frontOrder_ = front;
        backOrder_ = back;
    }

private:
    bool enabled_ = true;
    std::string texture_;
    Vec2 size_{1, 1};
    int frontOrder_ = 0;
    int backOrder_ = 0;
};

}  // namespace Engine
