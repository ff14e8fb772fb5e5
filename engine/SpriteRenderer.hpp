#pragma once
// Draws a node's texture as a quad of `size` engine units centred on the
// node, tinted by its materials. Renderers are drawn by sorting layer (in the
// scene's layer order), then by sorting order, then by depth (farther first).
#include <string>
#include <string_view>
#include <vector>

#include "engine/Material.hpp"
#include "engine/Sorting.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class SpriteRenderer : public Sorting {
public:
    // Reaching the materials to change them counts as a change; a material
    // is changed through a reference fetched anew, not one kept from an
    // earlier frame (the list may move, and the change would not count).
    std::vector<Material>& materials() {
        changed_();
        return materials_;
    }
    const std::vector<Material>& materials() const { return materials_; }
    // The main (first) material; a renderer without any makes a default one.
    Material& material();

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
    // A picture of width x height pixels shown with its own shape inside
    // the square the larger side of the size spans (nothing for an empty
    // picture).
    void fitPicture(float width, float height);

private:
    std::vector<Material> materials_;
    std::string texture_;
    Vec2 size_{1, 1};
};

}  // namespace Engine
