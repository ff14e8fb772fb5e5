#include "engine/Runtime.hpp"

#include <limits>

#include "engine/Trace.hpp"
#include "engine/services/Http.hpp"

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
    backend_.mayWaitFor(quietFor());
    backend_.endFrame(*scene_);
}

double Runtime::quietFor() const {
    const Scene& scene = *scene_;
    const double now = scene.time();
    const double until = scene.quietUntil();
    if (!(until > now)) return 0;
    if (services_.http.pending() > 0 || (outsideBusy_ && outsideBusy_())) return 0;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const double scale = scene.clock().timeScale();
    // Paused game time never reaches a wait: only input can end the quiet.
    if (until == kNever || scale == 0) return kNever;
    return (until - now) / scale;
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
