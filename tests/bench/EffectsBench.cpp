// Frames of a scene with 200 score displays (six places each) counting up at
// once, every display ticking on every frame: the per-frame cost of the
// count-up effects and the digit layout, with the heap allocations per
// frame once they are all running.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "effects/EffectsTypes.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "tests/bench/AllocCounter.hpp"
#include "tests/effects/DigitTemplates.hpp"

namespace {

void addTemplates(Engine::Scene& scene) {
    registerEffectsTypes(scene.behaviourTypes());
    auto& t = scene.templates();
    const ValueList digits = addDigitTemplates(t);
    Engine::TemplateNode place;
    place.behaviours.push_back({"Num", Hashtable{{"ScoreNum", makeList(digits)}}, {}});
    t.add("Place", place);
    Engine::TemplateNode effect;
    effect.behaviours.push_back({"ChangeTweenNum", Hashtable{}, {}});
    t.add("CountUp", effect);
    Engine::TemplateNode display;
    display.behaviours.push_back({"GameScoreScript",
                                  Hashtable{{"num", "Place"}, {"Effect_Link", "CountUp"}, {"Name", "ScoreNum"}, {"wei", 6}},
                                  {}});
    t.add("Score", display);
}

void BM_ScoreDisplaysCountingUp(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Scene scene;
    addTemplates(scene);
    std::vector<GameScoreScript*> displays;
    for (int i = 0; i < count; ++i) {
        auto* d = scene.instantiate("Score")->behaviour<GameScoreScript>();
        d->init();
        // A gain that takes far longer than the run to count: 30 per tick
        // every 0.01 s, so each 1/60 s frame steps every display once.
        d->TweenToNumber(500000, Hashtable{{"addNum", 30}});
        displays.push_back(d);
    }
    for (int i = 0; i < 10; ++i) scene.runFrame(1.0 / 60);  // everyone running

    std::size_t allocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        scene.runFrame(1.0 / 60);
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    if (displays.front()->currentScore == 0 || displays.front()->currentScore >= 500000) {
        state.SkipWithError("the displays were not counting throughout");
    }
    state.SetItemsProcessed(frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
}
BENCHMARK(BM_ScoreDisplaysCountingUp)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
