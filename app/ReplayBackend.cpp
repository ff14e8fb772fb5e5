#include "app/ReplayBackend.hpp"

#include <utility>

ReplayBackend::ReplayBackend(std::unique_ptr<Engine::Backend> shown, const Record& record)
    : inner_(std::move(shown)), record_(&record) {}

ReplayBackend::~ReplayBackend() = default;

void ReplayBackend::attach(Engine::Scene& scene) {
    scene_ = &scene;
    inner_->attach(sink_);
    scene.setScreenSize(record_->header.screen);
}

double ReplayBackend::beginFrame() {
    inner_->beginFrame();
    // The shown backend's input is not the game's: its scene takes it in
    // and nothing there listens. Its focus losses are not the game's either.
    sink_.runFrame(0);
    inner_->takeFocusLoss();
    const std::int64_t frame = scene_ ? scene_->clock().frameCount() + 1 : ran_ + 1;
    ++ran_;
    const std::vector<RecordedEvent>& events = record_->events;
    while (next_ < events.size() && events[next_].frame < frame) ++next_;  // frames the scene never ran
    const std::size_t base = scene_ ? scene_->queuedKeys() : 0;
    for (; next_ < events.size() && events[next_].frame == frame; ++next_) {
        const RecordedEvent& e = events[next_];
        if (!scene_) continue;
        switch (e.kind) {
            case RecordedEvent::Kind::Pointer: scene_->queuePointer(e.pointer); break;
            case RecordedEvent::Kind::Key: scene_->queueKey(e.key); break;
            case RecordedEvent::Kind::Stick: scene_->setStickX(e.stickX); break;
            case RecordedEvent::Kind::FocusLost: focusLost_ = true; break;
            case RecordedEvent::Kind::Text: texts_.push_back(next_); break;
        }
    }
    // Typed text once the frame's keys are all queued: each names its place
    // among them.
    if (scene_) {
        for (const std::size_t i : texts_) scene_->queueText(events[i].text, base + events[i].afterKeys);
    }
    texts_.clear();
    return record_->frameLength(frame);
}

bool ReplayBackend::quitRequested() const {
    return quit_ || ran_ >= record_->frames || inner_->quitRequested();
}

bool ReplayBackend::takeFocusLoss() { return std::exchange(focusLost_, false); }

void ReplayBackend::requestQuit() {
    quit_ = true;
    inner_->requestQuit();
}
