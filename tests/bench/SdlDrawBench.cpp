// The SDL backend's drawing cost: 160 translucent bubbles (the art's own
// textures, drawn at three times their size and scaled down) per frame on
// SDL's software renderer, CPU time per frame. Runs on the dummy video
// driver, so it needs no display; the window case is the real frame path
// (clear, sort, draw, present), the offscreen case adds the read-back of a
// screenshot.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "art/ArtLibrary.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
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

}  // namespace

BENCHMARK_MAIN();
