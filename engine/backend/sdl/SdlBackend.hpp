#pragma once
// The backend with a real window (SDL2): a resizable window showing the
// 480 x 800 logical screen letterboxed at any size, sharp on HiDPI displays
// (drawing happens at the window's full pixel resolution); mouse and touch
// as the single pointer; frames paced by vsync, or by a timer where the
// renderer has none; time from the performance counter.
//
// The scene's screen size is always the logical size: the letterbox keeps
// its shape whatever the window's.
//
// Drawing: a frame that shows nothing new is neither drawn nor presented
// (the window keeps its picture; the timed pacing still holds the loop to
// the display's rate, unless the scene is quiet: see mayWaitFor). With the
// software renderer, whose window pixels stay between presents, a frame
// where a few things changed draws again only the rectangles they covered
// and cover. A window that was exposed, resized,
// shown or restored, or a renderer that lost its targets, is drawn whole.
//
// Renderer choice: an accelerated renderer with vsync, else an accelerated
// one without, else SDL's software renderer (Xvfb, the dummy driver, no
// GPU). SDL_RENDER_DRIVER picks one by name, as SDL documents.
//
// The window's icon is the source's picture of kWindowIconTexture
// (TextureSource.hpp), asked for once when the window opens.
//
// No SDL in this header: the app includes it without SDL's headers.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/backend/Backend.hpp"
#include "engine/backend/sdl/Redraw.hpp"
#include "engine/backend/sdl/TextureSource.hpp"
#include "engine/services/Image.hpp"

namespace Engine::Sdl {

struct SdlBackendOptions {
    std::string title = "Bubbles";
    // The window's class (X11 WM_CLASS, Wayland app id): what a desktop
    // matches with the desktop entry's StartupWMClass to show its icon and
    // name. SDL_VIDEO_X11_WMCLASS in the environment still wins.
    std::string windowClass = "bubbles";
    bool fullscreen = false;
    // The window's first size in screen coordinates; shrunk to fit the
    // display, keeping its shape.
    int windowWidth = 480;
    int windowHeight = 800;
    int logicalWidth = 480;
    int logicalHeight = 800;
    bool vsync = true;
    // Off: frames are not held back to the display's rate (tests).
    bool paced = true;
    // Off: every frame is drawn whole from the scene and presented, nothing
    // reused from earlier frames (what the tests compare the window with).
    bool reuse = true;
    TextureSource textures;
};

class SdlBackend final : public Backend {
public:
    // The longest frame reported to the scene: after a stall (a debugger, a
    // suspended laptop) the game resumes instead of jumping ahead.
    static constexpr double kMaxFrameSeconds = 0.25;

    // Null, with a log line saying why, when SDL cannot open a window: with
    // no display it says so and points to --headless.
    static std::unique_ptr<SdlBackend> create(SdlBackendOptions options);
    ~SdlBackend() override;

    void attach(Scene& scene) override;
    double beginFrame() override;
    void endFrame(const Scene& scene) override;
    bool quitRequested() const override { return quit_; }
    bool takeFocusLoss() override;
    void addTexture(std::string_view name, const Image& picture) override;
    Vec2 devicePixels() const override;
    bool fullscreen() const override;
    bool setFullscreen(bool on) override;
    void requestQuit() override { quit_ = true; }
#ifdef __EMSCRIPTEN__
    bool canQuit() const override { return false; }
#endif
    // While the scene is quiet and the frame showed nothing new, the paced
    // loop waits for the window's events instead of waking at the display's
    // rate: until the scene's next due time, at most kMaxQuietSeconds (so
    // anything the quiet answer missed is late by no more), and not at all
    // while a controller is plugged in (SDL can only poll those).
    void mayWaitFor(double seconds) override;
    static constexpr double kMaxQuietSeconds = 0.25;

    // SDL's name of the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    bool hasVsync() const;
    // The frame period the timed pacing holds to (the display's rate).
    double framePeriod() const;
    std::size_t textureUploads() const;
    // The next endFrame() also keeps a copy of what it drew (logical
    // resolution scaled to the window's pixels); captured() hands it over
    // and forgets it.
    void captureNextFrame() { captureNext_ = true; }
    Image captured();

    // How the last endFrame() brought the window up to date.
    using Redraw = Sdl::Redraw;
    Redraw lastRedraw() const;
    // The logical pixels it drew again.
    long long lastRedrawnArea() const;

private:
    struct Impl;
    explicit SdlBackend(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
    bool captureNext_ = false;
};

}  // namespace Engine::Sdl
