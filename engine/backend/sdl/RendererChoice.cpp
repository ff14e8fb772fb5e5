/*
 * Decides between SDL's accelerated and software renderers from names and device files, without
 * calling SDL itself. tryAcceleratedRenderer() answers whether to ask for an accelerated one, and
 * preferSoftwareRenderer() judges the one that was made. In both, a driver named by the player
 * settles the matter first, and an empty name counts as unset.
 */
#include "engine/backend/sdl/RendererChoice.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace Engine::Sdl {

bool isSoftwareOpenGl(std::string_view glRenderer) {
    std::string lower(glRenderer);
    // std::tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // "llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer"
    // (swrast), and the names the swrast driver goes by.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}

bool preferSoftwareRenderer(std::string_view rendererName, std::string_view glRenderer, const char* requestedDriver) {
    if (requestedDriver && *requestedDriver) return false;
    if (rendererName != "opengl" && rendererName != "opengles2" && rendererName != "opengles") return false;
    return isSoftwareOpenGl(glRenderer);
}

bool hasGpuDevice(const std::filesystem::path& devices) {
    std::error_code ec;
    if (std::filesystem::exists(devices / "nvidia0", ec) || std::filesystem::exists(devices / "nvidiactl", ec)) return true;
    // A missing or unreadable dri folder sets ec instead of throwing, and the loop ends with no
    // device found. An entry such as "card0" does not count.
    for (std::filesystem::directory_iterator it(devices / "dri", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with("renderD")) return true;
    }
    return false;
}

bool tryAcceleratedRenderer(std::string_view videoDriver, const char* requestedDriver, const std::filesystem::path& devices) {
    if (requestedDriver && *requestedDriver) return true;
    if (videoDriver == "emscripten") return true;
    return hasGpuDevice(devices);
}

}  // namespace Engine::Sdl
