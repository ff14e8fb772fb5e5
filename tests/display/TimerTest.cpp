/*
 * Drives timers frame by frame with fixed steps and compares the events they send, and the scene
 * time of each, with the expected schedule. The fixture makes a timer, initialises it and attaches
 * one shared log to both its tick and its completion event. A test then starts the timer, steps
 * the scene and reads the log, so the order of entries is the order of dispatch. Since timers made
 * in the same test write to the same log, some tests clear it or count on from earlier entries.
 * The cases cover rounding to frames, the initial delay, pausing, easing, payloads and rejected
 * settings.
 */
#include "display/Timer.hpp"

#include <gtest/gtest.h>

#include "core/Event.hpp"
#include "engine/Scene.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Timer;
using Tavolin::Core::Utils::TimerEvent;

namespace {

// Every event of a timer with the scene time it came at.
struct TimerLog : Object {
    struct Entry {
        std::string name;
        double time;
        Value data;
        float percent;  // read at once: the payload is reused and changes
    };
    // Must be set before the first event arrives, because heard reads the time from it; the
    // fixture's constructor does so.
    Engine::Scene* scene = nullptr;
    std::vector<Entry> entries;
    void heard(Event& e) {
        // Stays -1 when the event carries no TimerEvent, no table or no "Percent" key, so a
        // missing value can't pass for real progress.
        float p = -1;
        if (const auto* t = e.data().asObject<TimerEvent>(); t && t->TimePara && t->TimePara->ContainsKey("Percent")) {
            p = t->TimePara->Get("Percent").asFloat();
        }
        entries.push_back({std::string(e.name()), scene->time(), e.data(), p});
    }
    void watch(Timer& t) {
        t.addEventListener(TimerEvent::TIMER, handler<&TimerLog::heard>(this));
        t.addEventListener(TimerEvent::TIMER_COMPLETE, handler<&TimerLog::heard>(this));
    }
    float percent(std::size_t i) const { return entries[i].percent; }
};

class TimerTest : public DisplayFixture {
protected:
    TimerTest() { events.scene = &scene(); }
    Timer& timer(int type, float delay, int repeat, HashtableRef para = nullptr) {
        Timer& t = make<Timer>("timer");
        t.init(type, delay, repeat, para);
        events.watch(t);
        return t;
    }
    TimerLog events;
};

}  // namespace

TEST_F(TimerTest, AZeroDelayTimerStartedInAFrameCompletesInThatFramesAfterUpdate) {
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0, 1);
    auto& driver = make<Sprite>("driver");
    struct Starter : Object {
        Timer* t;
        double startedAt = -1;
        Engine::Scene* scene;
        void go() {
            // ENTER_FRAME comes again in later frames; the guard keeps this to one start and
            // preserves the time of it.
            if (startedAt < 0) {
                startedAt = scene->time();
                t->start();
            }
        }
    } starter;
    starter.t = &t;
    starter.scene = &scene();
    driver.addEventListener(Event::ENTER_FRAME, handler<&Starter::go>(&starter));
    steps(4);
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_EQ(events.entries[0].name, "Timer_completed");
    // Equal times mean the tick was handled later in the same frame as the start. With a repeat
    // count of 1 there is no plain tick, only the completion.
    EXPECT_EQ(events.entries[0].time, starter.startedAt);
    EXPECT_TRUE(events.entries[0].data.isEmpty());
}

TEST_F(TimerTest, RepeatedTicksRoundUpToWholeFramesAndTheLastOnlyCompletes) {
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0.5f, 3);
    step(0.07);
    const double start = scene().time();
    t.start();
    steps(40, 0.07);
    ASSERT_EQ(events.entries.size(), 3u);
    const char* names[] = {"Timer", "Timer", "Timer_completed"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The next interval counts from the frame of the tick, not from the ideal 0.5 s marks, so
        // the rounding adds up: 0.56, 1.12, 1.68. The three take 24 of the 40 frames, and the rest
        // show that nothing follows.
        EXPECT_EQ(events.entries[i].name, names[i]);
        // 0.5 s is 7.14 frames of 0.07 s: each tick comes on the 8th frame.
        EXPECT_NEAR(events.entries[i].time - start, 0.56 * static_cast<double>(i + 1), 1e-9);
    }
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 3);
}

TEST_F(TimerTest, AnEndlessTimerNeverCompletes) {
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0, Timer::TIMER_ENDLESS);
    t.start();
    steps(50);
    // With no delay the timer ticks once per frame, so the count equals the number of steps.
    EXPECT_EQ(t.currentCount(), 50);
    EXPECT_TRUE(t.running());
    EXPECT_EQ(events.entries.back().name, "Timer");
}

TEST_F(TimerTest, TheInitialDelayComesFirstThenOneFrameToTakeTheTime) {
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0.2f, 1, makeTable({{"delay", 1.0f}}));
    step();
    const double start = scene().time();
    t.start();
    steps(100);
    ASSERT_EQ(events.entries.size(), 1u);
    const double at = events.entries[0].time - start;
    EXPECT_GE(at, 1.2 + 1.0 / 60 - 1e-9);
    EXPECT_NEAR(at, 73.0 / 60, 1e-6);  // 60 frames of delay, one to take the time, 12 of ticking

    // reset re-arms the delay; init without "delay" drops it.
    events.entries.clear();
    t.reset();
    t.start();
    // The full wait is 73 frames, so 70 stay silent only if reset has brought the delay back.
    // After the new init, 0.2 s is 12 frames, and 13 leave one to spare for rounding.
    steps(70);
    EXPECT_TRUE(events.entries.empty());
    t.init(Timer::TIMER_LOOP_TIMES, 0.2f, 1);
    t.start();
    steps(13);
    EXPECT_EQ(events.entries.size(), 1u);
}

TEST_F(TimerTest, APausedRunResumesWithThePauseLeftOut) {
    Timer& t = timer(Timer::TIMER_ONELOOP_UPDATE, 1, 1);
    step(0.1);
    t.start();
    steps(3, 0.1);
    t.stop();
    EXPECT_EQ(t.GetTimerLeftTimes(), 0);  // stopped: 0, though time is left
    steps(50, 0.1);
    ASSERT_EQ(events.entries.size(), 3u);
    const double restart = scene().time();
    t.start();
    // Three steps of 0.1 s were used before the stop, which leaves 1 - 0.3 = 0.7 however long the
    // pause was.
    EXPECT_NEAR(t.GetTimerLeftTimes(), 0.7, 1e-9);
    steps(10, 0.1);
    ASSERT_EQ(events.entries.back().name, "Timer_completed");
    EXPECT_NEAR(events.entries.back().time - restart, 0.7, 1e-9);
    EXPECT_EQ(events.entries.size(), 3u + 6u + 1u);  // progress 0.4 .. 0.9, then the completion
    EXPECT_NEAR(events.percent(3), 0.4f, 1e-6f);
}

TEST_F(TimerTest, ProgressIsEasedAndNeverReportsTheEnd) {
    struct Case {
        Value ease;
        bool squared;
    };
    // The curve may be given by name or by number: 4 is easeInQuad, while 0 and 1 both give plain
    // linear progress here.
    const Case cases[] = {{Value("easeInQuad"), true}, {Value(4), true}, {Value(1), false}, {Value(0), false}};
    for (const Case& c : cases) {
        events.entries.clear();
        Timer& t = timer(Timer::TIMER_ONELOOP_UPDATE, 1, 1, makeTable({{"timer_ease", c.ease}}));
        step(0.1);
        const double start = scene().time();
        t.start();
        steps(12, 0.1);
        ASSERT_EQ(events.entries.size(), 10u);
        const TimerEvent* payload = events.entries[0].data.asObject<TimerEvent>();
        // Nine progress events come before the completion, which takes the tenth entry. At 0.3 s
        // the squared cases report 0.09 and the others 0.3.
        for (std::size_t i = 0; i < 9; ++i) {
            const double e = events.entries[i].time - start;
            EXPECT_EQ(events.entries[i].data.asObject<TimerEvent>(), payload);  // one payload, reused
            EXPECT_NEAR(events.percent(i), c.squared ? e * e : e, 1e-6);
            EXPECT_LT(events.percent(i), 1.0f);
        }
        EXPECT_EQ(events.entries[9].name, "Timer_completed");
        // Ends this case's timer before the next one starts to fill the shared log.
        t.Dispose();
    }
}

TEST_F(TimerTest, CompletionCarriesTheTimerOrItsTable) {
    Timer& bare = timer(Timer::TIMER_LOOP_TIMES, 0, 1, makeTable({{"need_sender", true}}));
    bare.start();
    step();
    ASSERT_EQ(events.entries.size(), 1u);
    // Without a "completePara" table the payload is the timer itself, not a TimerEvent wrapping
    // it.
    EXPECT_EQ(events.entries[0].data.asObject<Timer>(), &bare);

    const HashtableRef done = makeTable({{"id", 7}});
    const HashtableRef tick = makeTable();
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0, 2,
                     makeTable({{"need_sender", true}, {"completePara", done}, {"updatePara", tick}}));
    t.start();
    steps(2);
    ASSERT_EQ(events.entries.size(), 3u);
    // Entry 0 is still the completion of the first timer, so this one's tick is entry 1 and its
    // completion entry 2.
    const TimerEvent* update = events.entries[1].data.asObject<TimerEvent>();
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->TimePara, tick);
    // "need_sender" affects the completion only. The tick's payload still has no sender after the
    // completion has been sent, so the two are separate objects.
    EXPECT_EQ(update->sender.get(), nullptr);
    const TimerEvent* completion = events.entries[2].data.asObject<TimerEvent>();
    ASSERT_NE(completion, nullptr);
    EXPECT_EQ(completion->TimePara, done);
    EXPECT_EQ(completion->sender.get(), &t);
}

TEST_F(TimerTest, AHiddenTimerDoesNotTickAndOtherTypesStaySilent) {
    auto& box = make<Sprite>("box");
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0.05f, Timer::TIMER_ENDLESS);
    box.addChild(&t, true);
    // Passing false takes the timer out of the box without disposing of it, so it can be started
    // and added again below.
    box.removeChild(&t, false);
    t.start();
    steps(20);
    EXPECT_TRUE(events.entries.empty());
    // The ticks begin without another call to start: the run was only held back while the timer
    // was out of the box.
    box.addChild(&t, true);
    steps(20);
    EXPECT_FALSE(events.entries.empty());

    Timer& odd = timer(3, 0, 1);
    odd.start();
    // The log is cleared and the endless timer stopped before stepping, so any entry after this
    // could come only from the timer of type 3.
    events.entries.clear();
    t.stop();
    steps(5);
    EXPECT_TRUE(events.entries.empty());
}

TEST_F(TimerTest, SettingsOfTheWrongKindAreLoggedAndKeepTheirValues) {
    Timer& t = timer(Timer::TIMER_LOOP_TIMES, 0, 1,
                     makeTable({{"delay", "soon"}, {"need_sender", 1}, {"timer_ease", "wobbly"}, {"updatePara", 3}}));
    EXPECT_TRUE(log.has("Timer: \"delay\" should be a number, not text; ignored"));
    EXPECT_TRUE(log.has("Timer: \"need_sender\" should be a bool, not int; ignored"));
    EXPECT_TRUE(log.has("Timer: \"timer_ease\" should be an easing type (0 to 7, or its name), not text"));
    EXPECT_TRUE(log.has("Timer: \"updatePara\" should be a table, not int; ignored"));
    t.start();
    // One step is enough because the unreadable delay was dropped, and the empty payload shows
    // that the number 1 was not taken as true for "need_sender".
    step();
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_TRUE(events.entries[0].data.isEmpty());
}
