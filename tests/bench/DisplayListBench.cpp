// One engine frame of a busy display list in the headless backend: 2,000
// display objects (20 containers of 99 sprites under a stage), 200 of them
// with an enter-frame listener, and 50 running frame timers with listeners.
// Reports the CPU time per frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "display/Sprite.hpp"
#include "display/Timer.hpp"
#include "engine/Runtime.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "tests/bench/AllocCounter.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Timer;
using Tavolin::Core::Utils::TimerEvent;

namespace {

// Sets the stage role in the constructor, so the node already has it when the benchmark adds the
// first child.
class BenchStage : public DisplayObjectContainer {
public:
    explicit BenchStage(Engine::Node& node) : DisplayObjectContainer(node) { setRole(Role::Stage); }
};

// One instance receives every listener's calls, so its two totals show afterwards that both the
// enter-frame and the timer listeners really ran.
struct Counter : Object {
    long frames = 0;
    long ticks = 0;
    void frame() { ++frames; }
    void tick() { ++ticks; }
};

}  // namespace

static void BM_DisplayListFrame(benchmark::State& state) {
    Engine::StandaloneServices services;
    Engine::Runtime runtime(services);
    Engine::Scene& scene = runtime.scene();
    auto& stage = scene.createNode("Stage").addBehaviour<BenchStage>();
    Counter counter;
    int objects = 1;  // the stage
    int listeners = 0;
    for (int c = 0; c < 20; ++c) {
        auto& box = scene.createNode().addBehaviour<Sprite>();
        stage.addChild(&box, true);
        ++objects;
        // The cap matters only in the last container: 19 full ones make 1 + 19 * 100 = 1901
        // objects, the twentieth makes 1902, and 98 sprites rather than 99 bring the total to
        // exactly 2000.
        for (int i = 0; i < 99 && objects < 2000; ++i, ++objects) {
            auto& s = scene.createNode().addBehaviour<Sprite>();
            box.addChild(&s, true);
            s.SetFlashPostion(static_cast<float>(i * 4), static_cast<float>(c * 40));
            // Every tenth sprite listens, i = 0, 10 to 90, which is 10 per container and 200 over
            // the 20; the check after the run relies on this sum.
            if (listeners < 200 && i % 10 == 0) {
                s.addEventListener(Event::ENTER_FRAME, handler<&Counter::frame>(&counter));
                ++listeners;
            }
        }
    }
    // The timers are children of the stage too but are left out of the object count, so the tree
    // holds 50 more than the reported figure.
    for (int t = 0; t < 50; ++t) {
        auto& timer = scene.createNode().addBehaviour<Timer>();
        stage.addChild(&timer, true);
        timer.init(Timer::TIMER_LOOP_TIMES, 0.05f, Timer::TIMER_ENDLESS, makeTable({{"updatePara", makeTable()}}));
        timer.addEventListener(TimerEvent::TIMER, handler<&Counter::tick>(&counter));
        timer.start();
    }
    for (int i = 0; i < 120; ++i) runtime.frame();  // settle: every list at its working size

    std::size_t allocs = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Read inside the loop, right around the frame, so allocations made by the benchmark
        // library between iterations stay out of the sum.
        const std::size_t before = bench::allocationCount();
        runtime.frame();
        allocs += bench::allocationCount() - before;
        ++frames;
    }
    // The listener totals include the settling frames; zero means that kind of listener never
    // fired.
    if (listeners != 200 || objects != 2000 || counter.frames == 0 || counter.ticks == 0) {
        state.SkipWithError("the display list is not the one measured");
    }
    state.counters["objects"] = objects;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
}
BENCHMARK(BM_DisplayListFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
