// The aim guide: one prediction (a whole flight through the rules' movement
// step and hit test) on dealt and played fields, at a straight, a bank and
// a steep angle; and frames of the game view while the player drags the aim
// (a new prediction and the dots and ghost placed again every frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "game/AimGuide.hpp"
#include "game/AimGuideView.hpp"
#include "game/GameLogic.hpp"
#include "game/GameView.hpp"
#include "game/LevelConstants.hpp"
#include "tests/bench/AllocCounter.hpp"
#include "tools/GamePlayScene.hpp"
#include "tools/SimChannel.hpp"

using Tavolin::Core::Utils::Point;

// Arguments: level, angle in tenths of a degree.
static void BM_AimPrediction(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const float angle = static_cast<float>(state.range(1)) / 10.0f;
    SimChannel channel(3);
    GameLogic logic(channel, LevelConstants::build(level), 0, level);
    logic.shootingArmPos(Point(0.5f, 1.3846154f));
    logic.start();
    channel.stepFrame();
    channel.stepFrame();

    AimPrediction p;
    std::size_t allocs = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        AimGuide::predict(logic, angle, logic.lastTickDelta(), p);
        allocs += bench::allocationCount() - before;
        benchmark::DoNotOptimize(p.slot);
        ++runs;
    }
    if (p.outcome != AimPrediction::Outcome::Snaps) state.SkipWithError("the shot does not land");
    state.counters["steps"] = p.steps;
    state.counters["bounces"] = p.bounces;
    state.counters["allocs_per_prediction"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(runs));
}
BENCHMARK(BM_AimPrediction)
    ->Args({1, 0})
    ->Args({1, 550})
    ->Args({1, 800})
    ->Args({12, 0})
    ->Args({12, 550})
    ->Args({12, 800})
    ->Args({12, 870})
    ->Unit(benchmark::kMicrosecond);

// A scene frame of the playing page while the aim is dragged to a new angle
// every frame (level 6, dealt field).
static void BM_AimDragFrame(benchmark::State& state) {
    GamePlayScene play(GamePlayScene::readSceneFile(GamePlayScene::defaultScenePath()), 5);
    if (!play.ok()) {
        state.SkipWithError("no scene");
        return;
    }
    play.page()->startLevel(6, 0, LevelConstants::build(6));
    play.step(2);
    const auto* arm = play.page()->shootingArm();
    play.press(240, 300);

    std::size_t allocs = 0;
    std::int64_t frames = 0;
    int i = 0;
    for (auto _ : state) {
        const double a = (-70.0 + static_cast<double>(i++ % 140)) * std::numbers::pi / 180.0;
        const float x = arm->x() + static_cast<float>(250.0 * std::sin(a));
        const float y = arm->y() - static_cast<float>(250.0 * std::cos(a));
        const std::size_t before = bench::allocationCount();
        play.dragTo(x, y);
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    const AimGuideView* guide = play.page()->view()->aimGuide();
    if (!guide || !guide->shown()) state.SkipWithError("the guide is not shown");
    state.counters["predictions_per_frame"] =
        benchmark::Counter(guide ? static_cast<double>(guide->numPredictions()) / static_cast<double>(frames) : 0);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    play.release(240, 640);
}
BENCHMARK(BM_AimDragFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
