/*
 * Feeds a scene with input and time set by hand. Queued events wait until beginFrame() passes them
 * on, empties the lists and returns the frame length, which stays the same until it is set again.
 * The last pointer position and whether it is pressed are tracked while queueing, so loseFocus()
 * can end a press where it was.
 */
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
        // Taken before the keys are added, because a text's stored position counts from this
        // batch: with 2 keys already queued, a stored 1 becomes 3.
        const std::size_t before = scene_->queuedKeys();
        for (const KeyEvent& e : keys_) scene_->queueKey(e);
        if (scene_->textInputWanted()) {
            for (const auto& [after, text] : texts_) scene_->queueText(text, before + after);
        }
        if (stick_) scene_->setStickX(*stick_);
    }
    // Emptied even without a scene, so input queued before attach() is dropped by a frame begun
    // then.
    pending_.clear();
    keys_.clear();
    texts_.clear();
    stick_.reset();
    return frameSeconds_;
}

void HeadlessBackend::queue(PointerEvent::Kind kind, float x, float y) {
    pending_.push_back({kind, {x, y}});
    lastPointer_ = {x, y};
    if (kind == PointerEvent::Kind::Press) pressed_ = true;
    if (kind == PointerEvent::Kind::Release || kind == PointerEvent::Kind::Cancel) pressed_ = false;
}

void HeadlessBackend::loseFocus() {
    // Pending pointer events are kept, unlike keys and texts, so the Cancel follows the press it
    // ends. queue() also resets pressed_, so a second loss adds no other Cancel.
    if (pressed_) queue(PointerEvent::Kind::Cancel, lastPointer_.x, lastPointer_.y);
    keys_.clear();
    texts_.clear();
    if (scene_) scene_->releaseAllKeys();
    focusLost_ = true;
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
    // Written as a negated comparison so that NaN is refused too.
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
