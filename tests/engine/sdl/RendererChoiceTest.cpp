// Mesa's software OpenGL is given up for SDL's software renderer, a GPU's
// OpenGL and every renderer the player named are kept; in the browser the
// page's WebGL is always asked for.
#include "engine/backend/sdl/RendererChoice.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The choice of renderer is tested as plain decisions: strings and a scratch device folder go in,
// a yes or no comes out, and no window or graphics context is opened. Giving up OpenGL takes three
// things together: an OpenGL renderer, a driver string that names a software rasteriser, and no
// renderer named by the player.
TEST(RendererChoice, OnlyMesasSoftwareOpenGlIsGivenUpAndOnlyWhenThePlayerChoseNothing) {
    struct Case {
        const char* renderer;
        const char* gl;
        const char* requested;
        bool software;
    };
    // The AMD string mentions LLVM too and must still be kept, so a match on LLVM alone would be
    // too wide. The vulkan row shows that llvmpipe counts only under an OpenGL renderer.
    const Case cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, true},
        {"opengles2", "llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, true},
        {"opengl", "softpipe", nullptr, true},
        {"opengl", "Software Rasterizer", nullptr, true},
        {"opengl", "Mesa DRI swrast", "", true},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, false},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", nullptr, false},
        {"opengl", "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49)", nullptr, false},
        {"opengl", "", nullptr, false},  // no context to ask: kept
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "opengl", false},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", "software", false},
        {"software", "", nullptr, false},
        {"vulkan", "llvmpipe", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::Sdl::preferSoftwareRenderer(c.renderer, c.gl, c.requested), c.software)
            << c.renderer << " / " << c.gl << " / " << (c.requested ? c.requested : "(unset)");
    }
}

TEST(RendererChoice, AGpuIsARenderNodeOrAnNvidiaDevice) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("bubbles-dev-" + std::to_string(::getpid()));
    struct Case {
        std::vector<const char*> files;
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/card0"}, false},  // a display controller, nothing to render with
        {{"dri/card0", "dri/renderD128"}, true},
        {{"nvidia0"}, true},
        {{"nvidiactl"}, true},
        {{"null", "tty"}, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty folder; otherwise renderD128 from the third case would
        // still be there and turn the last one into a GPU.
        fs::remove_all(root);
        fs::create_directories(root);
        for (const char* f : c.files) {
            fs::create_directories((root / f).parent_path());
            // The temporary stream closes at the end of the statement, so the file exists before
            // the check. These are ordinary files, so the answer has to come from their names.
            std::ofstream(root / f).put('x');
        }
        EXPECT_EQ(Engine::Sdl::hasGpuDevice(root), c.gpu) << (c.files.empty() ? "(none)" : c.files.back());
    }
    fs::remove_all(root);
    // A missing folder must give false and not throw.
    EXPECT_FALSE(Engine::Sdl::hasGpuDevice(root));  // no such folder
}

TEST(RendererChoice, TheBrowserAlwaysAsksForWebGlAndADesktopOnlyWithAGpuOrANamedDriver) {
    namespace fs = std::filesystem;
    // A device folder without a GPU, as on a machine without one and in the
    // page's virtual file system.
    const fs::path none = fs::temp_directory_path() / ("bubbles-nodev-" + std::to_string(::getpid()));
    fs::remove_all(none);
    fs::create_directories(none);
    struct Case {
        const char* video;
        const char* requested;
        bool accelerated;
    };
    // The folder has no GPU, so x11 with opengl is accelerated purely because a driver was named.
    // The browser rows stay true even when software is requested.
    const Case cases[] = {
        {"emscripten", nullptr, true}, {"emscripten", "", true},  {"emscripten", "software", true},
        {"x11", nullptr, false},       {"wayland", "", false},    {"x11", "opengl", true},
        {"dummy", nullptr, false},     {"", nullptr, false},
    };
    for (const Case& c : cases) {
        // Passing the scratch folder keeps the result independent of the devices on the machine
        // running the test.
        EXPECT_EQ(Engine::Sdl::tryAcceleratedRenderer(c.video, c.requested, none), c.accelerated)
            << c.video << " / " << (c.requested ? c.requested : "(unset)");
    }
    fs::remove_all(none);
}
