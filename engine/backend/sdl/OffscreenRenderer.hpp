#pragma once
// Renders a scene into a picture instead of a window: SDL's software
// renderer drawing onto a surface in memory, with the same drawing code as
// the window. Needs no display and no video driver (it works under
// SDL_VIDEODRIVER=dummy and with no driver at all), so screenshots can be
// taken by the headless game and by tests.
//
// The scene's screen (480 x 800 unless its backend said otherwise) is fitted
// into the picture, centred, with black bars where the shapes differ, as the
// window letterboxes it. Textures are uploaded on the first render and kept
// for the next ones.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/backend/sdl/TextureSource.hpp"
#include "engine/services/Image.hpp"

namespace Engine {
class Scene;
}

namespace Engine::Sdl {

class OffscreenRenderer {
public:
    static constexpr std::uint32_t kMaxSide = 8192;

    explicit OffscreenRenderer(TextureSource textures);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The scene as it is now, in a picture of width x height pixels (0, 0:
    // the scene's screen size). Empty, with a log line, when the size is
    // out of range (0 or above kMaxSide) or SDL cannot render.
    Image render(const Scene& scene, std::uint32_t width = 0, std::uint32_t height = 0);
    // render() written as a PNG file; false, with a log line, on failure.
    bool saveScreenshot(const Scene& scene, const std::filesystem::path& file, std::uint32_t width = 0,
                        std::uint32_t height = 0);

    // A picture made at run time, drawn under that texture name (what
    // Backend::addTexture gives the window; the headless backend's record
    // of them can be handed over here).
    void addTexture(std::string_view name, const Image& picture);

    // Textures uploaded so far (for tests and benchmarks).
    std::size_t textureUploads() const;
    // Sprites and lines the last render drew.
    std::size_t lastDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One picture with a one-off renderer: what the app calls for --screenshot.
Image renderSceneToImage(const Scene& scene, TextureSource textures, std::uint32_t width = 0,
                         std::uint32_t height = 0);

}  // namespace Engine::Sdl
