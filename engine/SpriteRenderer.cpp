#include "engine/SpriteRenderer.hpp"

namespace Engine {

Material& SpriteRenderer::material() {
    if (materials_.empty()) materials_.emplace_back();
    return materials_.front();
}

}  // namespace Engine
