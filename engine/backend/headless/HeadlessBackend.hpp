#pragma once
// The backend without a window, for tests, tools and the simulator: a
// manual clock (each frame lasts what the caller chose), synthetic pointer
// events at screen points, synthetic keys, controller buttons and stick,
// typed text, a focus loss on request, and a screen size set by hand
// (480 x 800 until set). Frames are shown nowhere; pictures given to addTexture are kept by
// name, for screenshots and tests.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/KeyEvent.hpp"
#include "engine/PointerEvent.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/services/Image.hpp"

namespace Engine {

class HeadlessBackend final : public Backend {
public:
    static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

    void attach(Scene& scene) override;
    double beginFrame() override;
    void endFrame(const Scene& /*scene*/) override {}
    bool quitRequested() const override { return quit_; }
    void addTexture(std::string_view name, const Image& picture) override;
    Vec2 devicePixels() const override { return {width_, height_}; }

    // The picture last given under that name, or null.
    const Image* texture(std::string_view name) const;
    const std::map<std::string, Image, std::less<>>& textures() const { return textures_; }

    // The length of every following frame until changed; refused (with a
    // log line) unless finite and >= 0.
    void setFrameLength(double seconds);
    double frameLength() const { return frameSeconds_; }
    // Refused unless both are > 0; applied to the scene at once.
    void setScreenSize(float width, float height);

    // Pointer events delivered with the next frame, in this order.
    void press(float x, float y) { queue(PointerEvent::Kind::Press, x, y); }
    void move(float x, float y) { queue(PointerEvent::Kind::Move, x, y); }
    void release(float x, float y) { queue(PointerEvent::Kind::Release, x, y); }

    void requestQuit() override { quit_ = true; }
    bool canQuit() const override { return canQuit_; }
    // Tests stand in for a platform that cannot quit (the browser).
    void setCanQuit(bool can) { canQuit_ = can; }
    bool takeFocusLoss() override { return std::exchange(focusLost_, false); }
    // Full screen is only a flag here: the game's own switch can be tested.
    bool fullscreen() const override { return fullscreen_; }
    bool setFullscreen(bool on) override {
        fullscreen_ = on;
        return true;
    }

    // Keys and controller buttons delivered with the next frame, in order.
    void keyDown(Key key, bool repeat = false) { keys_.push_back({KeyEvent::Kind::Press, key, repeat}); }
    void keyUp(Key key) { keys_.push_back({KeyEvent::Kind::Release, key, false}); }
    // Text typed, delivered with the next frame after the keys queued
    // before it; dropped, as a window system sends none, unless the scene
    // wants text input when that frame begins.
    void typeText(std::string text) { texts_.emplace_back(keys_.size(), std::move(text)); }
    // The controller's left stick, sideways (-1 to 1), from the next frame.
    void stick(float x) { stick_ = x; }
    // The window loses the focus, as the window system would take it: a
    // press in progress is cancelled, held keys let go, and takeFocusLoss()
    // answers true once.
    void loseFocus();

private:
    void queue(PointerEvent::Kind kind, float x, float y);

    Scene* scene_ = nullptr;
    double frameSeconds_ = kDefaultFrameSeconds;
    float width_ = 480;
    float height_ = 800;
    std::vector<PointerEvent> pending_;
    std::vector<KeyEvent> keys_;
    // Each with the number of keys queued before it.
    std::vector<std::pair<std::size_t, std::string>> texts_;
    std::optional<float> stick_;
    bool pressed_ = false;
    Vec2 lastPointer_{0, 0};
    bool focusLost_ = false;
    bool fullscreen_ = false;
    std::map<std::string, Image, std::less<>> textures_;
    bool quit_ = false;
    bool canQuit_ = true;
};

}  // namespace Engine
