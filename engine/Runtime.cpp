#include "engine/Runtime.hpp"

#include "engine/Trace.hpp"

namespace Engine {

Runtime::Runtime(const Services& services)
    : services_(services), backend_(services.backend), scene_(std::make_unique<Scene>(services)) {
    backend_.attach(*scene_);
    services_.trace.attach(*scene_);
}

// The scene goes first: its end-of-life hooks may still ask the backend (and
// write to the trace, which keeps the last frame's stamp from then on).
Runtime::~Runtime() {
    services_.trace.detach(*scene_);
    scene_.reset();
}

void Runtime::frame() {
    scene_->runFrame(backend_.beginFrame());
    backend_.endFrame(*scene_);
}

long long Runtime::run(long long maxFrames) {
    long long frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && !backend_.quitRequested()) {
        frame();
        ++frames;
    }
    return frames;
}

}  // namespace Engine
