// The whole game on the headless backend, playing a level the way a player
// does (press, move, release on the game area), with the heap allocations
// of every frame counted and the frames timed:
//
// - BM_PlayBursts: shot after shot into a group of one colour (5 or 20),
//   each shot bursting the group, its score pop-ups rising and going, the
//   next shot fired once the last pop-up has gone. After two rounds (the
//   pools and the recycled storage reach their size; their allocations are
//   warmup_allocs) every frame counts: allocs_per_frame is the mean,
//   max_allocs_frame the worst frame. The goal: 0.
// - BM_Burst113: one shot that bursts 113 bubbles (112 of its colour hang
//   from the ceiling, one other stays), the same after two warm-up rounds;
//   worst_frame_ms is the slowest frame from the shot to the last pop-up,
//   in the thread's CPU time (the median over the rounds; the goal: under
//   0.2 ms in a release build), max_allocs_frame the most allocations of
//   one frame.
// - BM_SaveRun: the save made at every rest of the shot, alone, into the
//   memory store (0) and the SQLite store on disk (1): a full field's run
//   written again and again through the page's kept text. allocs_per_save
//   counts this program's heap allocations after the first saves; SQLite's
//   own working memory is its allocator's, not counted here.
//
// The field is laid out between frames through the logic's public API (a
// level's layout, not play): only the frames are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScene.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/Sprite.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "game/Timeout.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/Stage.hpp"
#include "tests/bench/AllocCounter.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A level's first two bursts build the pools and the recycled storage
// (reported as warmup_allocs); every later one is measured.
constexpr int kWarmUpRounds = 2;

// The CPU time of this thread: a frame's own cost, without the time the
// thread waited while others ran (the machine may be busy).
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The frames that count, out of line so a profiler can collect just them:
//   valgrind --tool=callgrind --toggle-collect='*countedStep*' bench_play
// With BUBBLES_BENCH_FRAME=N only frame N of each counted round (from the
// shot's press on, counting from 0) goes through it: the 113-bubble burst
// lands in frame 20, so BUBBLES_BENCH_FRAME=20 profiles that frame alone.
[[gnu::noinline]] void countedStep(GameScene& game) { game.step(); }

class PlayedLevel {
public:
    PlayedLevel() : services_(std::filesystem::temp_directory_path() / "bubbles-bench-play") {
        GameData::resetInstance();
        static const char* kClips[] = {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                       "BounceClip", "SnapClip",       "NewrowClip",     "BurstClip",      "BonusScoreClip",
                                       "LevelFailClip", "LevelChearClip", "BeginClip"};
        for (const char* clip : kClips) services_.audio.clips().add(Engine::Audio::AudioClip::placeholder(clip));
        services_.audio.clips().add(Engine::Audio::AudioClip::make("music", std::vector<std::int16_t>(64, 0), true));
        services_.backend.setFrameLength(kFrame);
        // No game server: nothing listens on this loopback address.
        services_.prefs.setString("ServerHost", "http://127.0.0.9/");
        game_ = std::make_unique<GameScene>(services_.services());
        Engine::Scene* s = &game_->scene();
        services_.audio.setTimeSource([s] { return s->time(); });
        ok_ = game_->start();
        if (!ok_) return;
        game_->stage()->GoToPage(GameConfig::MAIN_INDEX);
        ok_ = runUntil([&] { return page() && page()->init; }, 240) &&
              runUntil([&] { return logic() && !page()->LevelTip_Object && logic()->canShoot(); }, 600);
    }
    ~PlayedLevel() {
        game_.reset();
        GameData::resetInstance();
    }

    bool ok() const { return ok_; }
    MainPage* page() {
        PageEffectsManager* pages = game_->stage()->pageManager.get();
        return pages ? dynamic_cast<MainPage*>(pages->CurGameView.get()) : nullptr;
    }
    GameLogic* logic() { return page() ? page()->gameLogic() : nullptr; }

    // One frame; its allocations and its time go to the totals.
    void frame() {
        const std::size_t before = bench::allocationCount();
        const double t0 = threadSeconds();
        if (counting_ && (profiledFrame_ < 0 || static_cast<long>(frames) == profiledFrame_)) {
            countedStep(*game_);
        } else {
            game_->step();
        }
        const double t1 = threadSeconds();
        const std::size_t allocs = bench::allocationCount() - before;
        ++frames;
        totalAllocs += allocs;
        maxAllocs = std::max(maxAllocs, allocs);
        if (allocs > 0) ++framesWithAllocs;
        worstSeconds = std::max(worstSeconds, t1 - t0);
        lastAllocs = allocs;
    }
    template <class Pred>
    bool runUntil(Pred pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
    void resetCounts() {
        counting_ = true;
        frames = totalAllocs = maxAllocs = framesWithAllocs = lastAllocs = 0;
        worstSeconds = 0;
    }

    // The field holds `count` bubbles of colour_1 from the top left, row by
    // row, and one colour_3 at the top right (so the level goes on); the
    // slot after the last colour_1 is where the next shot is aimed.
    std::pair<int, int> layGroup(int count) {
        GameLogic& l = *logic();
        for (int r = 0; r < l.numRows(); ++r) {
            for (int c = 0; c < l.numCols(); ++c) {
                if (Bubble& b = l.bubbleAt(r, c); b.enabled()) b.disable();
            }
        }
        Bubble& stray = l.bubbleAt(0, l.numCols() - 1);
        stray.enable("color_3", stray.pos());
        int placed = 0;
        for (int r = 0; r < l.numRows(); ++r) {
            for (int c = 0; c < l.numCols(); ++c) {
                Bubble& b = l.bubbleAt(r, c);
                if (b.enabled()) continue;
                if (placed == count) return {r, c};
                b.enable("color_1", b.pos());
                ++placed;
            }
        }
        return {l.numRows() - 1, 0};
    }

    // Loads the launcher with colour_1 and shoots at the slot as a player
    // would: press on the game area, move to the aim point, release; then
    // runs until the shot has landed, every burst is done and the last
    // score pop-up has gone. False when that takes longer than 30 s.
    bool shootAndSettle(std::pair<int, int> slot) {
        GameLogic& l = *logic();
        MainPage& p = *page();
        // The stand-in audio output writes down every play: that list is
        // the bench's, not the game's.
        services_.audio.clearRecords();
        Bubble* shot = l.currentBubble();
        if (!shot || !p.shootingArm()) return false;
        shot->enable("color_1", l.shootingArmPos());
        const auto target = l.calcBubblePos(slot.second, slot.first);
        const auto& arm = l.shootingArmPos();
        const double a = std::atan2(target.x() - arm.x(), arm.y() - target.y());
        const float ax = p.shootingArm()->worldX() + static_cast<float>(250.0 * std::sin(a));
        const float ay = p.shootingArm()->worldY() - static_cast<float>(250.0 * std::cos(a));
        const Engine::Vec2 from = toScreen(240, 300), to = toScreen(ax, ay);
        services_.backend.press(from.x, from.y);
        frame();
        services_.backend.move(to.x, to.y);
        frame();
        services_.backend.release(to.x, to.y);
        frame();
        const auto settled = [&] {
            Timeout* t = p.timeoutObject();
            auto* pops = p.ScoreParent.get();
            return !shot->moving() && (!t || t->doNum() == 0) && (!pops || pops->numChildren() == 0) &&
                   l.canShoot();
        };
        // A burst steps on by 0.1 s a bubble: 113 take over 11 s.
        return runUntil(settled, 1800) && l.gameStatus() == GameLogic::GAME_STATUS_STARTED;
    }

    // The first rounds of a group of that size (one shot's colour plus
    // groupSize in the field), which bring every pool and the recycled
    // storage to their size: their allocations, or nothing when a shot did
    // not settle. The counts start afresh after them.
    std::optional<std::size_t> warmUp(int groupSize) {
        std::size_t allocs = 0;
        for (int round = 0; round < kWarmUpRounds; ++round) {
            if (!shootAndSettle(layGroup(groupSize))) return std::nullopt;
            allocs += totalAllocs;
            resetCounts();
        }
        return allocs;
    }

    std::size_t frames = 0, totalAllocs = 0, maxAllocs = 0, framesWithAllocs = 0, lastAllocs = 0;
    double worstSeconds = 0;

private:
    Engine::Vec2 toScreen(float x, float y) {
        const Engine::Scene& scene = game_->scene();
        const Engine::Camera* camera = scene.mainCamera();
        const Engine::Vec2 world{(x - 240) / 100, (400 - y) / 100};
        return camera ? camera->worldToScreen(world, scene.screenSize()) : Engine::Vec2{x, y};
    }

    Engine::StandaloneServices services_;
    std::unique_ptr<GameScene> game_;
    bool ok_ = false;
    bool counting_ = false;  // from the first resetCounts() on
    // The one frame of a round that goes through countedStep, or -1: all.
    const long profiledFrame_ = [] {
        const char* v = std::getenv("BUBBLES_BENCH_FRAME");
        return v && *v ? std::strtol(v, nullptr, 10) : -1L;
    }();
};

void BM_PlayBursts(benchmark::State& state) {
    PlayedLevel level;
    if (!level.ok()) {
        state.SkipWithError("the level did not start");
        return;
    }
    const std::optional<std::size_t> warmup = level.warmUp(static_cast<int>(state.range(0)) - 1);
    if (!warmup) {
        state.SkipWithError("a warm-up shot did not settle");
        return;
    }
    for (auto _ : state) {
        if (!level.shootAndSettle(level.layGroup(static_cast<int>(state.range(0)) - 1))) {
            state.SkipWithError("a shot did not settle");
            return;
        }
    }
    const double frames = static_cast<double>(level.frames);
    state.counters["frames"] = frames;
    state.counters["allocs_per_frame"] = static_cast<double>(level.totalAllocs) / frames;
    state.counters["max_allocs_frame"] = static_cast<double>(level.maxAllocs);
    state.counters["frames_with_allocs"] = static_cast<double>(level.framesWithAllocs);
    state.counters["worst_frame_ms"] = level.worstSeconds * 1000;
    state.counters["warmup_allocs"] = static_cast<double>(*warmup);
}
BENCHMARK(BM_PlayBursts)->Arg(5)->Arg(20)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Burst113(benchmark::State& state) {
    PlayedLevel level;
    if (!level.ok()) {
        state.SkipWithError("the level did not start");
        return;
    }
    const std::optional<std::size_t> warmup = level.warmUp(112);
    if (!warmup) {
        state.SkipWithError("a warm-up burst did not settle");
        return;
    }
    std::vector<double> worst;
    std::size_t worstAllocs = 0, allocs = 0, frames = 0;
    for (auto _ : state) {
        const auto slot = level.layGroup(112);
        level.resetCounts();
        if (!level.shootAndSettle(slot)) {
            state.SkipWithError("the burst did not settle");
            return;
        }
        worst.push_back(level.worstSeconds * 1000);
        worstAllocs = std::max(worstAllocs, level.maxAllocs);
        allocs += level.totalAllocs;
        frames += level.frames;
    }
    std::sort(worst.begin(), worst.end());
    state.counters["worst_frame_ms"] = worst.empty() ? 0 : worst[worst.size() / 2];
    state.counters["max_allocs_frame"] = static_cast<double>(worstAllocs);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["warmup_allocs"] = static_cast<double>(*warmup);
}
BENCHMARK(BM_Burst113)->Iterations(9)->Unit(benchmark::kMillisecond);

void BM_SaveRun(benchmark::State& state) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "bubbles-bench-save.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    std::unique_ptr<Engine::Prefs> prefs;
    if (state.range(0) == 0) {
        prefs = std::make_unique<Engine::MemoryPrefs>();
    } else {
        prefs = std::make_unique<Engine::SqlitePrefs>(file);
    }
    SavedRun run;
    run.level = 3;
    run.score = 4200;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 10; ++c) run.field.cells.push_back({r, c, "color_" + std::to_string(1 + (r * 3 + c) % 8)});
    }
    run.field.current = "color_1";
    run.field.upcoming = "color_4";
    run.field.missesUntilNewRow = 5;
    std::string text;
    RunStore store(*prefs);
    // The first saves make the stored entry and size the kept text.
    for (int i = 0; i < 2; ++i) store.save(run, text);
    const std::size_t before = bench::allocationCount();
    std::int64_t saves = 0;
    for (auto _ : state) {
        run.score += 10;
        run.field.numMissed = static_cast<int>(saves % 5);
        store.save(run, text);
        ++saves;
    }
    state.counters["allocs_per_save"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(std::max<std::int64_t>(saves, 1));
    state.counters["text_bytes"] = static_cast<double>(text.size());
    prefs.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}
BENCHMARK(BM_SaveRun)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
