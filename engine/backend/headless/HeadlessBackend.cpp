#include "engine/backend/headless/HeadlessBackend.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "engine/Scene.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

void HeadlessBackend::attach(Scene& scene) {
    scene_ = &scene;
    scene.setScreenSize({width_, height_});
}

double HeadlessBackend::beginFrame() {
    if (scene_) {
        for (const PointerEvent& e : pending_) scene_->queuePointer(e);
    }
    pending_.clear();
    return frameSeconds_;
}

void HeadlessBackend::addTexture(std::string_view name, const Image& picture) {
    textures_.insert_or_assign(std::string(name), picture);
}

const Image* HeadlessBackend::texture(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : &it->second;
}

void HeadlessBackend::setFrameLength(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::warning("HeadlessBackend: frame length " + std::to_string(seconds) + " refused");
        return;
    }
    frameSeconds_ = seconds;
}

void HeadlessBackend::setScreenSize(float width, float height) {
    if (!(width > 0) || !(height > 0)) {
        Log::warning("HeadlessBackend: screen size " + std::to_string(width) + " x " + std::to_string(height) +
                     " refused");
        return;
    }
    width_ = width;
    height_ = height;
    if (scene_) scene_->setScreenSize({width_, height_});
}

}  // namespace Engine
