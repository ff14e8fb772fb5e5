#pragma once
// Which of SDL's renderers draws the window. SDL's first choice is an
// accelerated one, OpenGL where there is OpenGL. On a machine without a GPU
// that OpenGL is Mesa's software rasteriser (llvmpipe, softpipe, swrast):
// the pictures are then filtered and blended by a general-purpose CPU
// pipeline, several times slower and larger than SDL's own software
// renderer, which copies the game's one-to-one pictures directly. There the
// game switches to SDL's software renderer, unless the player named a
// driver with SDL_RENDER_DRIVER (then SDL's choice is the player's).
//
// Asking OpenGL what it is costs a context (for llvmpipe: its threads and
// the LLVM library in memory), so a machine with no GPU device at all (no
// DRM render node, no NVIDIA device) goes to the software renderer without
// asking.
//
// In the browser (SDL's "emscripten" video driver) the page's WebGL is the
// accelerated renderer whatever the machine has: the browser itself falls
// back to its own software GL where there is no GPU, and /dev is the page's
// virtual file system, which never holds a GPU device. SDL's software
// renderer there is the wrong picture, not a faster one: its window surface
// is sized in CSS pixels, so on a phone at pixel ratio 3 the game would
// fill a third of the canvas's device pixels (and a canvas resize clears
// what it drew).
#include <filesystem>
#include <string_view>

namespace Engine::Sdl {

// Whether a GL_RENDERER string names one of Mesa's software rasterisers.
bool isSoftwareOpenGl(std::string_view glRenderer);

// Whether to give up the accelerated renderer SDL made for SDL's software
// renderer: its name (SDL_RendererInfo::name), its GL_RENDERER string when
// it draws with OpenGL (else empty), and SDL_RENDER_DRIVER (null if unset).
bool preferSoftwareRenderer(std::string_view rendererName, std::string_view glRenderer, const char* requestedDriver);

// Whether the device folder holds a GPU's device: a DRM render node
// ("renderD128"...) under dri/, or NVIDIA's "nvidia0" / "nvidiactl".
bool hasGpuDevice(const std::filesystem::path& devices = "/dev");

// Whether to ask SDL for an accelerated renderer at all: a driver the
// player named (SDL_RENDER_DRIVER, null if unset), the browser, or a GPU
// device under `devices`. `videoDriver` is SDL_GetCurrentVideoDriver().
bool tryAcceleratedRenderer(std::string_view videoDriver, const char* requestedDriver,
                            const std::filesystem::path& devices = "/dev");

}  // namespace Engine::Sdl
