#include "engine/Runtime.hpp"

#include "core/Log.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"

namespace Engine {

Runtime::Runtime(std::unique_ptr<Backend> backend) : backend_(std::move(backend)), scene_(std::make_unique<Scene>()) {
    if (!backend_) {
        Tavolin::Core::Utils::Log::error("Runtime: no backend given; running headless");
        backend_ = std::make_unique<HeadlessBackend>();
    }
    backend_->attach(*scene_);
    scene_->setBackend(backend_.get());
}

// The scene goes first: its end-of-life hooks may still ask the backend.
Runtime::~Runtime() { scene_.reset(); }

void Runtime::frame() {
    scene_->runFrame(backend_->beginFrame());
    backend_->endFrame(*scene_);
}

long long Runtime::run(long long maxFrames) {
    long long frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && !backend_->quitRequested()) {
        frame();
        ++frames;
    }
    return frames;
}

}  // namespace Engine
