// Frames of a scene with 500 running tweens in steady state: ping-pong and
// looping display tweens (moves and scales) on sprites, and engine-object
// scale and fade tweens on plain nodes. Reports CPU per frame and heap
// allocations per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/Sprite.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "tests/bench/AllocCounter.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Utils::Point;

namespace {

constexpr double kFrame = 1.0 / 60;

void runFrames(benchmark::State& state, Engine::Scene& scene) {
    for (int i = 0; i < 120; ++i) scene.runFrame(kFrame);  // past every first step
    std::size_t allocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        scene.runFrame(kFrame);
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
}

}  // namespace

// 500 display tweens: 300 ping-pong moves, 200 looping scales, with an
// update callback on a tenth of them.
static void BM_DisplayTweens500(benchmark::State& state) {
    uTween::tweens.clear();
    Engine::Scene scene;
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 500; ++i) {
        Sprite& s = scene.createNode("s").addBehaviour<Sprite>();
        s.SetFlashPostion(static_cast<float>(i % 480), static_cast<float>(i % 800));
        sprites.push_back(&s);
    }
    for (int i = 0; i < 500; ++i) {
        HashtableRef args = i < 300 ? uTween::Hash({"x", 10 + i % 400, "y", 700 - i % 600, "looptype", "pingPong"})
                                    : uTween::Hash({"scale", 1.5f, "looptype", "loop", "easetype", "easeOutBack"});
        args->Set("time", 0.5f + static_cast<float>(i % 7) * 0.25f);
        if (i % 10 == 0) args->Set("onupdate", "NoSuchHandler");
        if (i < 300) {
            uTween::MoveTo(sprites[static_cast<std::size_t>(i)], args);
        } else {
            uTween::ScaleTo(sprites[static_cast<std::size_t>(i)], args);
        }
    }
    runFrames(state, scene);
    if (uTween::Count() != 500) state.SkipWithError("tweens ended: no longer 500 running");
    uTween::tweens.clear();
}
BENCHMARK(BM_DisplayTweens500)->Unit(benchmark::kMicrosecond);

// 500 engine-object tweens on plain nodes with renderers: ping-pong scales
// and fades.
static void BM_ObjectTweens500(benchmark::State& state) {
    Engine::Scene scene;
    std::vector<Engine::Node*> nodes;
    for (int i = 0; i < 500; ++i) {
        Engine::Node& n = scene.createNode("n");
        n.addRenderer();
        if (i % 2 == 0) {
            Engine::ObjectTween::ScaleTo(n, Hashtable{{"scale", 0.2f}, {"time", 0.75f}, {"looptype", "pingPong"},
                                                      {"easetype", "easeOutBack"}});
        } else {
            Engine::ObjectTween::FadeTo(n, Hashtable{{"alpha", 0.0f}, {"time", 1.25f}, {"looptype", "pingPong"}});
        }
        nodes.push_back(&n);
    }
    runFrames(state, scene);
    int running = 0;
    for (Engine::Node* n : nodes) running += Engine::ObjectTween::Count(*n);
    if (running != 500) state.SkipWithError("tweens ended: no longer 500 running");
}
BENCHMARK(BM_ObjectTweens500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
