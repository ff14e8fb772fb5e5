/*
 * Passes the inner backend's frame lengths through unchanged and copies each to the record once a
 * scene is attached.
 */
#include "app/RecordingBackend.hpp"

#include "app/RecordFile.hpp"
#include "engine/Scene.hpp"

RecordingBackend::RecordingBackend(std::unique_ptr<Engine::Backend> inner, RecordWriter& record)
    : inner_(std::move(inner)), record_(&record) {}

void RecordingBackend::attach(Engine::Scene& scene) {
    scene_ = &scene;
    inner_->attach(scene);
}

double RecordingBackend::beginFrame() {
    const double seconds = inner_->beginFrame();
    // The frame about to run is the clock's next.
    if (scene_) record_->frameLength(scene_->clock().frameCount() + 1, seconds);
    // With the clock at 56, this length was recorded for frame 57.
    return seconds;
}
