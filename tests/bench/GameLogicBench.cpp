// Frame steps of a running level: a field of 15 full rows and a shot in
// flight under it. The shot is put back below the field before it can land,
// so every measured step is one in which no bubble lands.
#include <benchmark/benchmark.h>

#include "game/GameLogic.hpp"
#include "game/LevelConstants.hpp"
#include "game/SimBot.hpp"
#include "tests/bench/AllocCounter.hpp"
#include "tools/SimChannel.hpp"
#include "tools/Simulator.hpp"

using Tavolin::Core::Utils::Point;

static void BM_FrameStepFullField(benchmark::State& state) {
    SimChannel channel(1);
    auto constants = LevelConstants::build(12);
    constants->Add("numStartRows", 15);
    GameLogic logic(channel, constants, 0, 12);
    logic.shootingArmPos(Point(0.5f, 1.3846154f));
    logic.start();
    logic.shootingArmAngle(70);
    logic.shoot();
    Bubble* shot = logic.currentBubble();
    const Point start(0.5f, 1.45f);

    std::size_t allocs = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (shot->pos().y() < 1.33f) shot->pos(start);
        const std::size_t before = bench::allocationCount();
        channel.stepFrame();
        allocs += bench::allocationCount() - before;
        ++steps;
    }
    if (logic.gameStatus() != GameLogic::GAME_STATUS_STARTED || !shot->moving()) {
        state.SkipWithError("the shot landed: the benchmark no longer measures flight");
    }
    state.SetItemsProcessed(steps);
    state.counters["allocs_per_step"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(steps));
}
BENCHMARK(BM_FrameStepFullField);

// Whole levels played by the bot, for the simulator's own throughput
// (aiming included): one level, and five in a row as `bubbles-sim --bot
// --levels 5` plays them (the fuller fields of the later levels make the
// aiming dearer).
static void BM_BotLevels(benchmark::State& state) {
    std::int64_t frames = 0;
    for (auto _ : state) {
        SimOptions o;
        o.bot = true;
        o.levels = static_cast<int>(state.range(0));
        const SimSummary s = runSimulation(o, nullptr);
        frames += s.frames;
        benchmark::DoNotOptimize(s.score);
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotLevels)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// One aim of the bot on a field of play (level 12, after 20 of its shots),
// with the allocations each choice makes once the bot has seen the field.
static void BM_BotChoice(benchmark::State& state) {
    SimChannel channel(3);
    GameLogic logic(channel, LevelConstants::build(12), 0, 12);
    logic.shootingArmPos(Point(0.5f, 1.3846154f));
    logic.start();
    const SimBot bot;
    for (int shots = 0; shots < 20 && logic.gameStatus() == GameLogic::GAME_STATUS_STARTED;) {
        if (logic.canShoot()) {
            logic.shootingArmAngle(bot.chooseAngle(logic));
            logic.shoot();
            ++shots;
        }
        channel.stepFrame();
    }
    while (!logic.canShoot() && logic.gameStatus() == GameLogic::GAME_STATUS_STARTED) channel.stepFrame();
    if (!logic.canShoot()) {
        state.SkipWithError("the level ended before the field was set up");
        return;
    }
    std::size_t allocs = 0;
    std::int64_t choices = 0;
    for (auto _ : state) {
        const std::size_t before = bench::allocationCount();
        benchmark::DoNotOptimize(bot.chooseAngle(logic));
        allocs += bench::allocationCount() - before;
        ++choices;
    }
    state.SetItemsProcessed(choices);
    state.counters["allocs_per_choice"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(choices));
}
BENCHMARK(BM_BotChoice)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
