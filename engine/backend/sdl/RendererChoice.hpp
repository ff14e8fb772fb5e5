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

}  // namespace Engine::Sdl
