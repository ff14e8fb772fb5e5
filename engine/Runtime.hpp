#pragma once
// A scene run by a backend: frame() asks the backend for the frame's input
// and length, runs the scene's frame, and lets the backend show it.
#include <memory>

#include "engine/Scene.hpp"
#include "engine/backend/Backend.hpp"

namespace Engine {

class Runtime {
public:
    explicit Runtime(std::unique_ptr<Backend> backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& scene() { return *scene_; }
    const Scene& scene() const { return *scene_; }
    Backend& backend() { return *backend_; }

    void frame();
    // Frames until the backend asks to quit or maxFrames have run (< 0: no
    // limit). Returns the number of frames run.
    long long run(long long maxFrames = -1);

private:
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace Engine
