#pragma once
// The backend of a replayed game: it feeds the scene the recorded input,
// frame for frame, with the recorded frame lengths, screen and device
// pixels and focus losses, and asks to quit once the recorded frames have
// run. The backend that shows the game (a window, or the headless one)
// still shows every frame and may still end the replay (the window
// closed), but its own input goes to a scene of its own and is dropped:
// the replay is the recorded game's, whatever the pointer does meanwhile.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/RecordFile.hpp"
#include "engine/Scene.hpp"
#include "engine/backend/Backend.hpp"

class ReplayBackend final : public Engine::Backend {
public:
    // record outlives the backend.
    ReplayBackend(std::unique_ptr<Engine::Backend> shown, const Record& record);
    ~ReplayBackend() override;

    Engine::Backend& inner() { return *inner_; }
    // Frames replayed so far.
    std::int64_t framesRun() const { return ran_; }

    void attach(Engine::Scene& scene) override;
    double beginFrame() override;
    void endFrame(const Engine::Scene& scene) override { inner_->endFrame(scene); }
    bool quitRequested() const override;
    bool takeFocusLoss() override;
    void addTexture(std::string_view name, const Engine::Image& picture) override { inner_->addTexture(name, picture); }
    Engine::Vec2 devicePixels() const override { return record_->header.pixels; }
    bool fullscreen() const override { return inner_->fullscreen(); }
    bool setFullscreen(bool on) override { return inner_->setFullscreen(on); }
    void requestQuit() override;
    bool canQuit() const override { return inner_->canQuit(); }

private:
    std::unique_ptr<Engine::Backend> inner_;
    const Record* record_;
    // Where the shown backend's own input goes (and is dropped).
    Engine::Scene sink_;
    Engine::Scene* scene_ = nullptr;
    std::size_t next_ = 0;  // the next event of the record to feed
    std::vector<std::size_t> texts_;  // this frame's text events (indices)
    std::int64_t ran_ = 0;
    bool focusLost_ = false;
    bool quit_ = false;
};
