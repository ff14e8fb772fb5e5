#pragma once
// A scene run by a backend: frame() asks the backend for the frame's input
// and length, runs the scene's frame, and lets the backend show it.
//
// The runtime owns the scene, nothing else: the services (the backend among
// them) belong to whoever built the record, and outlive the runtime.
#include <memory>

#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"

namespace Engine {

class Runtime {
public:
    explicit Runtime(const Services& services);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    Backend& backend() { return backend_; }
    const Services& services() const { return services_; }

    void frame();
    // Frames until the backend asks to quit or maxFrames have run (< 0: no
    // limit). Returns the number of frames run.
    long long run(long long maxFrames = -1);

private:
    const Services& services_;
    Backend& backend_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace Engine
