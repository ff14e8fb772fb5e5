/*
 * Hands out a renderer's main material and fits its size to a picture's shape.
 */
#include "engine/SpriteRenderer.hpp"

#include <algorithm>

namespace Engine {

Material& SpriteRenderer::material() {
    changed_();
    if (materials_.empty()) materials_.emplace_back();
    return materials_.front();
}

void SpriteRenderer::fitPicture(float width, float height) {
    if (!(width > 0) || !(height > 0)) return;
    const float side = std::max(size_.x, size_.y);
    // With size {3, 4}, a 200 x 100 picture gets {4, 2}.
    size_ = width >= height ? Vec2{side, side * height / width} : Vec2{side * width / height, side};
    changed_();
}

}  // namespace Engine
