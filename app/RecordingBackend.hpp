#pragma once
// The backend of a game recorded in a window: the window's backend does
// everything, and each frame's length goes into the record as the scene
// is handed it. (The input reaches the record from the scene itself, see
// RecordWriter; a windowless game has one frame length for all, in the
// record's header.)
#include <memory>

#include "engine/backend/Backend.hpp"

class RecordWriter;

class RecordingBackend final : public Engine::Backend {
public:
    RecordingBackend(std::unique_ptr<Engine::Backend> inner, RecordWriter& record);

    Engine::Backend& inner() { return *inner_; }

    void attach(Engine::Scene& scene) override;
    double beginFrame() override;
    void endFrame(const Engine::Scene& scene) override { inner_->endFrame(scene); }
    bool quitRequested() const override { return inner_->quitRequested(); }
    bool takeFocusLoss() override { return inner_->takeFocusLoss(); }
    void addTexture(std::string_view name, const Engine::Image& picture) override { inner_->addTexture(name, picture); }
    Engine::Vec2 devicePixels() const override { return inner_->devicePixels(); }
    bool fullscreen() const override { return inner_->fullscreen(); }
    bool setFullscreen(bool on) override { return inner_->setFullscreen(on); }
    void requestQuit() override { inner_->requestQuit(); }
    bool canQuit() const override { return inner_->canQuit(); }

private:
    std::unique_ptr<Engine::Backend> inner_;
    RecordWriter* record_;
    const Engine::Scene* scene_ = nullptr;
};
