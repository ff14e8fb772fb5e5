// The SDL backend's drawing cost: 160 translucent bubbles (the art's own
// textures, drawn at three times their size and scaled down) per frame on
// SDL's software renderer, CPU time per frame. Runs on the dummy video
// driver, so it needs no display; the window case is the real frame path
// (clear, sort, draw, present), the offscreen case adds the read-back of a
// screenshot.
//
// The turned-launcher cases put the launcher arrow, turned, over the field,
// on the window's own drawing path (SDL's software renderer drawing the
// logical screen one to one, only what changed drawn again), and compare
// turned sprites as SDL's triangles (pictures:0) with copies of pictures
// made for them (pictures:1): while a bubble flies past the standing
// launcher (the frames of a shot), and while the launcher turns every
// frame (the aim dragged).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "art/ArtLibrary.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SceneDrawer.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/backend/sdl/TextureCache.hpp"
#include "tests/bench/AllocCounter.hpp"

namespace {

constexpr int kSprites = 160;

// A field of bubbles: 10 across, 16 down, 36 design units each, every one
// a little translucent so each is blended.
void fillField(Engine::Scene& scene) {
    for (int i = 0; i < kSprites; ++i) {
        Engine::Node& n = scene.createNode("bubble");
        const float dx = 42 + static_cast<float>(i % 10) * 44, dy = 60 + static_cast<float>(i / 10) * 40;
        n.setLocalPosition({(dx - 240) / 100, (400 - dy) / 100, 0});
        Engine::SpriteRenderer& r = n.addRenderer();
        r.setTexture("color_" + std::to_string(i % 8 + 1));
        r.setSize({0.36f, 0.36f});
        r.setSortingOrder(i % 3);
        r.material().setMainColor({1, 1, 1, 0.9f});
    }
}

void BM_WindowFrame160Sprites(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", std::getenv("DISPLAY") ? "x11" : "dummy", 0);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    Art::ArtLibrary art;
    Engine::Sdl::SdlBackendOptions o;
    // Full size where the display has room (Xvfb with a tall screen); the
    // dummy display is 1024 x 768, so there the window shrinks to 460 x 768.
    o.paced = false;
    // The scene stands still: without this the window would skip every
    // frame after the first, and the case would time nothing.
    o.reuse = false;
    o.textures = Engine::Sdl::artTextureSource(art);
    auto backend = Engine::Sdl::SdlBackend::create(std::move(o));
    if (!backend) {
        state.SkipWithError("no window on the dummy video driver");
        return;
    }
    Engine::Scene scene;
    backend->attach(scene);
    fillField(scene);
    backend->endFrame(scene);  // uploads the textures
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        backend->beginFrame();
        backend->endFrame(scene);
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WindowFrame160Sprites)->Unit(benchmark::kMillisecond);

void BM_OffscreenFrame160Sprites(benchmark::State& state) {
    Art::ArtLibrary art;
    Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art));
    Engine::Scene scene;
    fillField(scene);
    benchmark::DoNotOptimize(renderer.render(scene).pixels().data());
    for (auto _ : state) benchmark::DoNotOptimize(renderer.render(scene).pixels().data());
}
BENCHMARK(BM_OffscreenFrame160Sprites)->Unit(benchmark::kMillisecond);

// The window's path without a window: the drawer keeping its pixels in a
// surface of the logical screen (480 x 800, the window's layout), with the
// art's pictures at one pixel per design unit.
struct Canvas {
    Engine::Sdl::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_ARGB8888)};
    Engine::Sdl::RendererPtr renderer{surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr};
    Art::ArtLibrary art;
    Engine::Sdl::TextureCache textures{Engine::Sdl::artTextureSource(art, 1.0f)};
    Engine::Sdl::SceneDrawer drawer;
    Engine::Sdl::Redraw update(const Engine::Scene& scene) {
        return drawer.update(scene, renderer.get(), textures, {480, 800}, true);
    }
};

// A frame in which nothing changed: no plan, nothing drawn.
void BM_StandingFrame160Sprites(benchmark::State& state) {
    Canvas c;
    if (!c.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    Engine::Scene scene;
    fillField(scene);
    c.update(scene);
    const std::size_t plans = c.drawer.plans();
    for (auto _ : state) benchmark::DoNotOptimize(c.update(scene));
    state.counters["plans/frame"] =
        static_cast<double>(c.drawer.plans() - plans) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StandingFrame160Sprites)->Unit(benchmark::kMicrosecond);

void BM_TurnedLauncher(benchmark::State& state) {
    const bool pictures = state.range(0) != 0, turning = state.range(1) != 0;
    Canvas c;
    if (!c.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    c.drawer.setTurnedPictures(pictures);
    Engine::Scene scene;
    fillField(scene);
    Engine::Node& launcher = scene.createNode("shootingArm");
    launcher.setLocalPosition({0, (400 - 656) / 100.0f, 0});
    Engine::SpriteRenderer& r = launcher.addRenderer();
    r.setTexture("launcher");
    r.setSize({0.8f, 2.64f});
    r.setSortingOrder(4);
    launcher.setLocalRotation(-31.7f);
    Engine::Node& ball = scene.createNode("flying");
    ball.addRenderer().setTexture("color_3");
    ball.renderer()->setSize({0.36f, 0.36f});
    ball.renderer()->setSortingOrder(5);
    c.update(scene);  // uploads the textures

    long long frame = 0, area = 0;
    const std::size_t before = bench::allocationCount();
    for (auto _ : state) {
        const float t = static_cast<float>(frame++ % 120);
        if (turning) {
            launcher.setLocalRotation(-70 + t * (140.0f / 120));
        } else {
            // Up from the launcher and away, over the arrow.
            ball.setLocalPosition({(t - 60) * 0.004f, (400 - 656 + t * 4.5f) / 100, 0});
        }
        c.update(scene);
        area += c.drawer.redrawnArea();
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["redrawn px/frame"] = static_cast<double>(area) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TurnedLauncher)
    ->ArgNames({"pictures", "turning"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
