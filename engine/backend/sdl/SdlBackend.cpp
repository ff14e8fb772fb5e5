#include "engine/backend/sdl/SdlBackend.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/backend/sdl/KeyInput.hpp"
#include "engine/backend/sdl/PointerInput.hpp"
#include "engine/backend/sdl/RendererChoice.hpp"
#include "engine/backend/sdl/SceneDrawer.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {

constexpr double kDefaultPeriod = 1.0 / 60.0;

void logNoWindow(const char* what) {
    std::string line = std::string("SDL backend: cannot open a window: ") + what + " (" + SDL_GetError() + ")";
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) line += "; there is no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    line += "; run with --headless to play without a window";
    Log::error(line);
}

// SDL names the window's class (and Wayland app id) at video start-up from
// SDL_VIDEO_X11_WMCLASS, else from the executable's file name. The variable
// is set only when the name would differ (a renamed binary) and nobody set
// it: setenv races with getenv on the start-up's other threads (glibc keeps
// the start-up environment readable when a first setenv grows it, not when
// a later one does).
void nameWindowClass(const std::string& windowClass) {
    if (windowClass.empty() || std::getenv("SDL_VIDEO_X11_WMCLASS")) return;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.filename() == windowClass) return;
    ::setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
}

// GL_RENDERER of the current OpenGL context (the renderer SDL just made
// leaves its context current), or empty without one.
std::string openGlRendererName() {
    if (!SDL_GL_GetCurrentContext()) return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

}  // namespace

struct SdlBackend::Impl {
    explicit Impl(SdlBackendOptions o) : options(std::move(o)), textures(options.textures) {}

    SdlBackendOptions options;
    // Declared so that they are freed in the safe order: textures, renderer,
    // window, then the video subsystem.
    Subsystem video{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
    // Controllers are optional: without the subsystem the keyboard plays.
    // Started once the first frame is out (looking for them reads the
    // system's device lists, which the first frame need not wait for);
    // SDL then reports the ones already plugged in as added.
    std::optional<Subsystem> pads;
    WindowPtr window;
    RendererPtr renderer;
    TextureCache textures;
    SceneDrawer drawer;
    PointerInput input;
    std::vector<PointerEvent> pending;
    KeyInput keys;
    std::vector<KeyEvent> pendingKeys;
    // Typed text, each with the number of pendingKeys before it.
    std::vector<TextEvent> pendingText;
    // SDL's text input (and with it the input method) is on.
    bool textInput = false;
    std::optional<float> stick;
    // The focus went: held keys are let go with this frame.
    bool releaseKeys = false;

    Scene* scene = nullptr;
    bool vsync = false;
    // The window's pixels stay in the renderer's target after a present.
    bool keepsPixels = false;
    Redraw lastRedraw = Redraw::Whole;
    double period = kDefaultPeriod;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 frameStart = 0;
    // The scene's quiet time this frame (mayWaitFor), and how long the last
    // pace meant to hold the loop beyond a frame (0: a normal frame).
    double quietFor = 0;
    double heldFor = 0;
    bool first = true;
    long long framesEnded = 0;
    Image captured;

    Vec2 logical() const {
        return {static_cast<float>(options.logicalWidth), static_cast<float>(options.logicalHeight)};
    }
    bool open();
    void setIcon();
    void pumpEvents(bool& quit);
    bool focusLost = false;
    void capture();
    void pace();
};

bool SdlBackend::Impl::open() {
    if (!video.ok()) {
        logNoWindow("SDL's video system did not start");
        return false;
    }
    if (options.logicalWidth <= 0 || options.logicalHeight <= 0) {
        Log::error("SDL backend: logical size " + std::to_string(options.logicalWidth) + " x " +
                   std::to_string(options.logicalHeight) + " refused");
        return false;
    }
    int w = std::max(1, options.windowWidth), h = std::max(1, options.windowHeight);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (w > usable.w || h > usable.h)) {
        const double shrink = std::min(static_cast<double>(usable.w) / w, static_cast<double>(usable.h) / h);
        w = std::max(1, static_cast<int>(w * shrink));
        h = std::max(1, static_cast<int>(h * shrink));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!window) {
        logNoWindow("SDL_CreateWindow failed");
        return false;
    }
    setIcon();

    // Linear filtering for every texture made from here on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Without a GPU, OpenGL would be Mesa's software one: not even tried,
    // except in the browser (engine/backend/sdl/RendererChoice.hpp).
    const char* requested = SDL_getenv("SDL_RENDER_DRIVER");
    const char* videoDriver = SDL_GetCurrentVideoDriver();
    const bool tryAccelerated = tryAcceleratedRenderer(videoDriver ? videoDriver : "", requested);
    if (!tryAccelerated) {
        Log::message("SDL backend: no GPU device here; drawing with SDL's software renderer (SDL_RENDER_DRIVER chooses another)");
    }
    if (tryAccelerated && options.vsync) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    }
    if (tryAccelerated && !renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (renderer) {
        // Mesa's software OpenGL is slower than SDL's own software renderer
        // (engine/backend/sdl/RendererChoice.hpp).
        SDL_RendererInfo made{};
        SDL_GetRendererInfo(renderer.get(), &made);
        const std::string gl = openGlRendererName();
        if (preferSoftwareRenderer(made.name ? made.name : "", gl, requested)) {
            Log::message("SDL backend: the accelerated renderer is the software OpenGL \"" + gl +
                         "\"; drawing with SDL's software renderer instead (SDL_RENDER_DRIVER chooses another)");
            renderer.reset();
        }
    }
    if (!renderer) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer) {
        logNoWindow("no renderer could be made, not even the software one");
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 && std::string_view(videoDriver ? videoDriver : "") == "emscripten") {
        Log::warning("SDL backend: the browser gave no WebGL; SDL's software renderer draws the page at CSS pixels, "
                     "a corner of the canvas on a high-density screen");
    }
    // The software renderer accepts the vsync flag but cannot wait for the
    // display: only an accelerated one paces by itself.
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // The software renderer draws straight into the window's surface, which
    // a present only hands to the display; an accelerated renderer's back
    // buffer is undefined after a present.
    keepsPixels = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_RenderSetLogicalSize(renderer.get(), options.logicalWidth, options.logicalHeight);
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
    textures.setRenderer(renderer.get());

    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window.get());
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
        period = 1.0 / mode.refresh_rate;
    }
    pending.reserve(32);
    pendingText.reserve(8);
    // SDL starts with text input on where there is a keyboard; it stays off
    // until the scene wants text, so no input method pops up over the game.
    SDL_StopTextInput();
    Log::message(std::string("SDL backend: window ") + std::to_string(w) + " x " + std::to_string(h) +
                 " on the " + SDL_GetCurrentVideoDriver() + " video driver, " + (info.name ? info.name : "?") +
                 " renderer" + (vsync ? " with vsync" : ", frames timed at " + std::to_string(std::lround(1 / period)) +
                                                            " per second"));
    return true;
}

void SdlBackend::Impl::setIcon() {
    if (!options.textures) return;
    const std::optional<TexturePixels> icon = options.textures(kWindowIconTexture);
    if (!icon || icon->width <= 0 || icon->height <= 0 ||
        icon->rgba.size() < static_cast<std::size_t>(icon->width) * static_cast<std::size_t>(icon->height) * 4) {
        return;
    }
    // SDL only reads an icon's pixels (it copies them for the window
    // system), so the surface may borrow them.
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(icon->rgba.data()), icon->width,
                                                                icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::debug(std::string("SDL backend: no window icon (") + SDL_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window.get(), surface.get());
}

void SdlBackend::Impl::pumpEvents(bool& quit) {
    SDL_Event e;
    const Vec2 size = logical();
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The renderer's copies are gone; the next draw uploads them again.
                Log::message("SDL backend: render targets reset, textures will be uploaded again");
                textures.invalidate();
                drawer.invalidate();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        input.lost(pending);
                        focusLost = true;
                        releaseKeys = true;
                        break;
                    case SDL_WINDOWEVENT_LEAVE: input.lost(pending); break;
                    // What the window showed may be gone (uncovered, a new
                    // surface after a resize, back from minimised).
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: drawer.redrawAll(); break;
                    default: break;
                }
                break;
            case SDL_TEXTINPUT: {
                // At most 31 bytes and a zero: one TextEvent's worth.
                TextEvent t;
                while (t.size < TextEvent::MAX_BYTES && e.text.text[t.size] != '\0') {
                    t.bytes[t.size] = e.text.text[t.size];
                    ++t.size;
                }
                t.afterKeys = static_cast<std::uint32_t>(pendingKeys.size());
                if (t.size > 0) pendingText.push_back(t);
                break;
            }
            case SDL_APP_WILLENTERBACKGROUND:
                input.lost(pending);
                focusLost = true;
                releaseKeys = true;
                break;
            default:
                input.handle(e, size, pending);
                keys.handle(e, pendingKeys, stick);
                break;
        }
    }
}

void SdlBackend::Impl::capture() {
    // The drawn area (the letterbox's inside) in output pixels; the buffer
    // is sized for the whole output so a rounding in SDL cannot overrun it.
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer.get(), &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    SDL_Rect vp;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(renderer.get(), &vp);
    SDL_RenderGetScale(renderer.get(), &sx, &sy);
    const int w = std::clamp(static_cast<int>(std::floor(static_cast<float>(vp.w) * sx + 0.5f)), 1, ow);
    const int h = std::clamp(static_cast<int>(std::floor(static_cast<float>(vp.h) * sy + 0.5f)), 1, oh);
    std::vector<std::uint8_t> full(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh) * 4);
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, full.data(), ow * 4) != 0) {
        Log::warning(std::string("SDL backend: cannot read the frame back: ") + SDL_GetError());
        return;
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        std::copy_n(full.data() + static_cast<std::size_t>(y) * ow * 4, static_cast<std::size_t>(w) * 4,
                    rgba.data() + static_cast<std::size_t>(y) * w * 4);
    }
    captured = Image(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), std::move(rgba));
}

void SdlBackend::Impl::pace() {
    heldFor = 0;
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    // A quiet scene whose frame showed nothing: sleep in SDL's wait for the
    // window's events (any event, input or not, ends it and leaves it queued
    // for the next frame) up to the scene's next due time. SDL waits on the
    // display connection, except with joysticks open, where it polls every
    // millisecond: worse than the normal pace, so not then.
    const double quiet = std::min(quietFor, kMaxQuietSeconds);
    if (quiet > period && lastRedraw == Redraw::Nothing && !(pads && SDL_NumJoysticks() > 0)) {
        heldFor = quiet;
        // Rounded up: waking a hair before the due time would only cost a
        // frame that finds it not yet due.
        const double remaining = quiet - elapsed;
        if (remaining > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining * 1000)));
        return;
    }
    // Vsync already held this frame back when it works; the timer covers
    // renderers without it (and vsync that does not wait, as on Xvfb).
    const double remaining = period - elapsed;
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
}

std::unique_ptr<SdlBackend> SdlBackend::create(SdlBackendOptions options) {
    // Without a display SDL would quietly fall back to its offscreen driver
    // and the game would run in a window nobody can see. Only a driver asked
    // for by name (tests use "dummy") may run without one.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!driver || !*driver) && (!x11 || !*x11) && (!wayland || !*wayland)) {
        Log::error("SDL backend: cannot open a window: there is no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                   "run with --headless to play without a window");
        return nullptr;
    }
    nameWindowClass(options.windowClass);  // before the video system starts
    auto impl = std::make_unique<Impl>(std::move(options));
    if (!impl->open()) return nullptr;
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

void SdlBackend::attach(Scene& scene) {
    impl_->scene = &scene;
    scene.setScreenSize(impl_->logical());
}

void SdlBackend::addTexture(std::string_view name, const Image& picture) { impl_->textures.put(name, picture); }

bool SdlBackend::takeFocusLoss() {
    const bool lost = impl_->focusLost;
    impl_->focusLost = false;
    return lost;
}

double SdlBackend::beginFrame() {
    if (!impl_->pads && impl_->framesEnded > 0) impl_->pads.emplace(SDL_INIT_GAMECONTROLLER);
    impl_->pending.clear();
    impl_->pendingKeys.clear();
    impl_->pendingText.clear();
    // Text input follows what the scene wants, before this frame's events.
    if (Scene* scene = impl_->scene; scene && scene->textInputWanted() != impl_->textInput) {
        impl_->textInput = scene->textInputWanted();
        if (impl_->textInput) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    impl_->pumpEvents(quit_);
    if (Scene* scene = impl_->scene) {
        for (const PointerEvent& e : impl_->pending) scene->queuePointer(e);
        if (impl_->releaseKeys) scene->releaseAllKeys();
        const std::size_t before = scene->queuedKeys();
        for (const KeyEvent& e : impl_->pendingKeys) scene->queueKey(e);
        if (impl_->textInput) {
            for (const TextEvent& t : impl_->pendingText) scene->queueText(t.text(), before + t.afterKeys);
        }
        if (impl_->stick) scene->setStickX(*impl_->stick);
        scene->setScreenSize(impl_->logical());
    }
    impl_->pending.clear();
    impl_->pendingKeys.clear();
    impl_->pendingText.clear();
    impl_->stick.reset();
    impl_->releaseKeys = false;

    const Uint64 now = SDL_GetPerformanceCounter();
    double seconds = 0;
    if (!impl_->first) seconds = static_cast<double>(now - impl_->frameStart) / impl_->frequency;
    impl_->first = false;
    impl_->frameStart = now;
    // A stall is cut; the time the loop slept on purpose is not part of it.
    const double held = impl_->heldFor;
    impl_->heldFor = 0;
    return std::clamp(seconds, 0.0, kMaxFrameSeconds + held);
}

void SdlBackend::mayWaitFor(double seconds) { impl_->quietFor = seconds > 0 ? seconds : 0; }

void SdlBackend::endFrame(const Scene& scene) {
    SDL_Renderer* r = impl_->renderer.get();
    SceneDrawer& drawer = impl_->drawer;
    if (impl_->options.reuse) {
        // A frame read back must be in the target: only kept pixels are.
        if (captureNext_ && !impl_->keepsPixels) drawer.redrawAll();
        impl_->lastRedraw = drawer.update(scene, r, impl_->textures, impl_->logical(), impl_->keepsPixels);
    } else {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        drawer.draw(scene, r, impl_->textures, impl_->logical());
        impl_->lastRedraw = Redraw::Whole;
    }
    if (captureNext_) {
        captureNext_ = false;
        impl_->capture();
    }
    if (impl_->lastRedraw != Redraw::Nothing) SDL_RenderPresent(r);
    // The first frame goes out at once: there is no rhythm to keep yet.
    const bool firstEnded = impl_->framesEnded++ == 0;
    if (impl_->options.paced && !firstEnded) impl_->pace();
    impl_->quietFor = 0;  // asked for again every frame
}

SdlBackend::Redraw SdlBackend::lastRedraw() const { return impl_->lastRedraw; }
long long SdlBackend::lastRedrawnArea() const {
    const SdlBackendOptions& o = impl_->options;
    if (!o.reuse) return static_cast<long long>(o.logicalWidth) * o.logicalHeight;
    return impl_->drawer.redrawnArea();
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl_->renderer.get(), &info);
    return info.name ? info.name : "";
}
bool SdlBackend::hasVsync() const { return impl_->vsync; }
double SdlBackend::framePeriod() const { return impl_->period; }
std::size_t SdlBackend::textureUploads() const { return impl_->textures.uploads(); }

Image SdlBackend::captured() { return std::exchange(impl_->captured, Image{}); }

Vec2 SdlBackend::devicePixels() const {
    int w = 0, h = 0;
    if (impl_->renderer && SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h) == 0 && w > 0 && h > 0) {
        return {static_cast<float>(w), static_cast<float>(h)};
    }
    return impl_->logical();
}

bool SdlBackend::fullscreen() const {
    return impl_->window && (SDL_GetWindowFlags(impl_->window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlBackend::setFullscreen(bool on) {
    if (!impl_->window) return false;
    if (SDL_SetWindowFullscreen(impl_->window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("SDL backend: cannot switch full screen: ") + SDL_GetError());
        return false;
    }
    impl_->drawer.redrawAll();
    return true;
}

}  // namespace Engine::Sdl
