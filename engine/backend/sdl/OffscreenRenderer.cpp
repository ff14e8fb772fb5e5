/*
 * Draws a scene with SDL's software renderer onto a surface in memory and copies the pixels out as
 * an Image, or on into a PNG file. render settles the size, has prepare supply a surface and
 * renderer to match, runs the drawer and reads the surface back. Surface and renderer are kept
 * from call to call while the size stays the same.
 */
#include "engine/backend/sdl/OffscreenRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "core/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/backend/sdl/SceneDrawer.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {

// Rounds to the nearest whole pixel, with 1 as the least: 479.6 gives 480, while 0 or NaN gives 1.
int logicalSide(float v) { return std::max(1, static_cast<int>(std::lround(std::isfinite(v) ? v : 1))); }

}  // namespace

struct OffscreenRenderer::Impl {
    explicit Impl(TextureSource source) : textures(std::move(source)) {}

    // Declared so that they are freed textures first, then the renderer,
    // then the surface it draws on: SDL frees a renderer's textures with it.
    SurfacePtr surface;
    RendererPtr renderer;
    TextureCache textures;
    SceneDrawer drawer;

    // The same size again reuses the renderer. For a new size the texture cache and the drawer are
    // told first, while the old renderer still exists, and the renderer goes before the surface it
    // draws on.
    bool prepare(std::uint32_t w, std::uint32_t h) {
        if (surface && surface->w == static_cast<int>(w) && surface->h == static_cast<int>(h)) return true;
        textures.setRenderer(nullptr);
        drawer.invalidate();  // its pictures of turned sprites are the renderer's textures too
        renderer.reset();
        // RGBA32 means R, G, B, A in byte order on every platform, which lets render copy rows
        // without converting them.
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32,
                                                     SDL_PIXELFORMAT_RGBA32));
        if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        if (!renderer) {
            Log::error(std::string("SDL backend: cannot make an offscreen renderer of ") + std::to_string(w) +
                       " x " + std::to_string(h) + ": " + SDL_GetError());
            renderer.reset();
            // A surface left behind would pass the size test at the top next time, with no
            // renderer to go with it.
            surface.reset();
            return false;
        }
        return true;
    }
};

OffscreenRenderer::OffscreenRenderer(TextureSource textures) : impl_(std::make_unique<Impl>(std::move(textures))) {}
OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::addTexture(std::string_view name, const Image& picture) { impl_->textures.put(name, picture); }

std::size_t OffscreenRenderer::textureUploads() const { return impl_->textures.uploads(); }
std::size_t OffscreenRenderer::lastDrawn() const { return impl_->drawer.drawn(); }

Image OffscreenRenderer::render(const Scene& scene, std::uint32_t width, std::uint32_t height) {
    const Vec2 screen = scene.screenSize();
    const int logicalW = logicalSide(screen.x), logicalH = logicalSide(screen.y);
    // Only both zero ask for the scene's own size; 0 x 600 is refused below, as is a scene side
    // above kMaxSide.
    if (width == 0 && height == 0) {
        width = static_cast<std::uint32_t>(logicalW);
        height = static_cast<std::uint32_t>(logicalH);
    }
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        Log::error("SDL backend: screenshot size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused (1 to " + std::to_string(kMaxSide) + " per side)");
        return {};
    }
    if (!impl_->prepare(width, height)) return {};
    SDL_Renderer* r = impl_->renderer.get();
    // Letterboxing is done by the logical size; the clear below covers the
    // bars as well, since it clears the whole target.
    SDL_RenderSetLogicalSize(r, logicalW, logicalH);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The drawer works in logical units: a 480 x 800 scene in a 1000 x 1600 picture is scaled by
    // 2, leaving bars of 20 pixels left and right.
    impl_->drawer.draw(scene, r, impl_->textures, {static_cast<float>(logicalW), static_cast<float>(logicalH)});
    // SDL may queue draw calls; they must reach the surface before its pixels are read.
    SDL_RenderFlush(r);

    Image image(width, height);
    SDL_Surface* s = impl_->surface.get();
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const auto* src = static_cast<const std::uint8_t*>(s->pixels);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y) {
        // The surface's pitch can be wider than a row of pixels, so rows are copied one by one.
        std::memcpy(image.pixels().data() + y * row, src + static_cast<std::size_t>(y) * s->pitch, row);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return image;
}

bool OffscreenRenderer::saveScreenshot(const Scene& scene, const std::filesystem::path& file, std::uint32_t width,
                                       std::uint32_t height) {
    const Image image = render(scene, width, height);
    if (image.empty()) return false;
    const auto png = image.encodePng();
    if (!png) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // Closing flushes the last bytes, so the test after it catches a failed open, write or flush
    // alike.
    out.close();
    if (!out) {
        Log::error("SDL backend: cannot write the screenshot " + file.string());
        return false;
    }
    Log::message("SDL backend: screenshot written to " + file.string());
    return true;
}

// The renderer lasts for this one call, so its textures are not reused; for several pictures keep
// one OffscreenRenderer.
Image renderSceneToImage(const Scene& scene, TextureSource textures, std::uint32_t width, std::uint32_t height) {
    OffscreenRenderer renderer(std::move(textures));
    return renderer.render(scene, width, height);
}

}  // namespace Engine::Sdl
