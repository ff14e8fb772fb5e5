#pragma once
// A scene run by a backend: frame() asks the backend for the frame's input
// and length, runs the scene's frame, and lets the backend show it.
//
// The runtime owns the scene, nothing else: the services (the backend among
// them) belong to whoever built the record, and outlive the runtime.
#include <functional>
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

    // Runs one frame; before it is shown, tells the backend how long the
    // game may sleep (quietFor).
    void frame();
    // Real seconds from now in which nothing is due unless input comes: 0
    // while the scene is not quiet (Scene::quietUntil), while an HTTP
    // request is in flight (its answers are polled on the frame loop) or
    // while the outside work says it is busy; infinity when nothing is due
    // at all; game time paused counts as nothing due.
    double quietFor() const;
    // Work of the frame loop's owner that is polled once per frame outside
    // the scene (a worker's result, a network probe): while busy() is true
    // the loop keeps its pace. None by default.
    void setOutsideWork(std::function<bool()> busy) { outsideBusy_ = std::move(busy); }
    // Frames until the backend asks to quit or maxFrames have run (< 0: no
    // limit). Returns the number of frames run.
    long long run(long long maxFrames = -1);

private:
    const Services& services_;
    Backend& backend_;
    std::unique_ptr<Scene> scene_;
    std::function<bool()> outsideBusy_;
};

}  // namespace Engine
