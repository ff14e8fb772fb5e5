/*
 * Drives the scheduler frame by frame in a test scene and checks what it delivers and in which
 * order. A booking is a record naming a target, a message and an argument; when it falls due the
 * message reaches a Page, which writes to the fixture's journal. The scheduler's completion event
 * writes to the same journal, so a single vector shows how calls and completions interleave. Tests
 * book calls, advance frames with step or steps, and only then compare the journal.
 */
#include "game/Timeout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventHandler.hpp"
#include "display/Sprite.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "tests/display/DisplayFixture.hpp"

using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Events::handler;

namespace {

// A page-like receiver of the scheduler's calls, writing what reaches it.
class Page : public Sprite {
public:
    explicit Page(Engine::Node& node) : Sprite(node) {}
    // An argument table with burstIndex 3 gives "burst:3" and an empty argument gives
    // "burst:none". The entry is written before the hook runs, so a hook that books more calls or
    // disposes the scheduler cannot disturb the order of the journal.
    void TimeOutBurst(const Value& para) {
        std::string entry = "burst";
        if (para.is(Value::Kind::Table)) entry += ":" + std::to_string(para.asTable()->Get("burstIndex").asInt());
        if (para.isEmpty()) entry += ":none";
        journal->push_back(entry);
        if (onBurst) onBurst(para);
    }
    void Ping() { journal->push_back("ping"); }
    // The scheduler knows a message only by its text, so a method can be reached by name only if
    // it is entered here. The table is static because the caller gets a pointer to it.
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {Engine::message<&Page::TimeOutBurst>("TimeOutBurst"),
                                                       Engine::message<&Page::Ping>("Ping")};
        static const Engine::MessageTable table{entries, Sprite::messages()};
        return &table;
    }
    // Must be set before the first delivery: both message methods use it without a null check.
    Journal* journal = nullptr;
    std::function<void(const Value&)> onBurst;
};

class TimeoutTest : public DisplayFixture {
protected:
    TimeoutTest() {
        // The ring position is static and would carry over from the test before, which would break
        // the slot numbers checked below.
        Timeout::_nextIndex = 0;
        page = &make<Page>("page");
        page->journal = &journal;
        timeout = &make<Timeout>("scheduler");
        page->addChild(timeout, true);
        timeout->init();
        timeout->addEventListener(Timeout::TIMEOUT_COMPLETED, handler<&TimeoutTest::Completed::hear>(&completed));
        completed.journal = &journal;
    }

    // Uses the three keys the scheduler reads. The target here is the engine node, not the Page
    // itself.
    DynamicObjectRef burst(int index) {
        auto closure = makeRecord();
        closure->Add("target", Value(&page->node()));
        closure->Add("callbackType", "TimeOutBurst");
        closure->Add("callbackPara", makeTable({{"burstIndex", index}}));
        return closure;
    }

    struct Completed : Object {
        Journal* journal = nullptr;
        void hear() { journal->push_back("completed"); }
    };

    Journal journal;
    Completed completed;
    Page* page = nullptr;
    Timeout* timeout = nullptr;
};

}  // namespace

TEST_F(TimeoutTest, CallsRunInTheOrderTheyFallDueAndTheLastIsFollowedByTheCompletion) {
    EXPECT_EQ(timeout->name(), "Timeout");
    EXPECT_EQ(timeout->poolSize(), Timeout::MAX_DELAYED_CALLS);
    // The pool is filled up front, one child for each slot, named after its index.
    EXPECT_EQ(timeout->numChildren(), 100);
    EXPECT_EQ(timeout->getChildAt(7)->name(), "time_7");
    step();
    const double start = scene().time();
    std::vector<double> at;
    // Times are taken inside the delivery, relative to the frame in which the calls are booked.
    page->onBurst = [&](const Value&) { at.push_back(scene().time() - start); };
    // Booked out of order on purpose: 3, 1, 2 must come out as 1, 2, 3 by delay.
    timeout->call(burst(3), 0.21f);
    timeout->call(burst(1), 0.01f);
    timeout->call(burst(2), 0.11f);
    EXPECT_EQ(timeout->doNum(), 3);
    steps(20);
    EXPECT_EQ(journal, (Journal{"burst:1", "burst:2", "burst:3", "completed"}));
    ASSERT_EQ(at.size(), 3u);
    // The delays lie 0.1 s apart, but calls are delivered only on frames, so each gap may be off
    // by up to one frame of 1/60 s.
    EXPECT_NEAR(at[1] - at[0], 0.1, 1.0 / 60);
    EXPECT_NEAR(at[2] - at[1], 0.1, 1.0 / 60);
    EXPECT_GE(at[0], 0.01);
    EXPECT_EQ(timeout->doNum(), 0);
}

TEST_F(TimeoutTest, CompletionWaitsForEveryPendingCallAndCanComeAgain) {
    timeout->call(burst(1), 0.05f);
    step();
    // Booked before the first call is due, so one call is still pending when burst 1 has run and
    // no completion may follow it yet.
    timeout->call(burst(2), 0.2f);
    steps(5);
    EXPECT_EQ(journal, (Journal{"burst:1"}));
    steps(10);
    EXPECT_EQ(journal, (Journal{"burst:1", "burst:2", "completed"}));
    // The count goes from zero to one and back to zero, which earns a second completion.
    timeout->call(burst(3), 0);
    step();
    EXPECT_EQ(journal, (Journal{"burst:1", "burst:2", "completed", "burst:3", "completed"}));
}

TEST_F(TimeoutTest, TheRingComesBackToSlotZeroAndReusesFreedSlotsQuietly) {
    // Each call is delivered by its own step, so its slot is free again before the next booking.
    // After slots 0 to 99 the index wraps to 0.
    for (int i = 0; i < 100; ++i) {
        timeout->call(burst(i), 0);
        step();
    }
    EXPECT_EQ(Timeout::_nextIndex, 0);
    EXPECT_EQ(journal.size(), 200u);  // each call, then its completion
    // The 101st call takes slot 0 and leaves the index at 1. Since that slot is free, there is no
    // warning and the pool does not grow.
    timeout->call(burst(100), 0);
    step();
    EXPECT_EQ(Timeout::_nextIndex, 1);
    EXPECT_FALSE(log.has("too many active delayed calls"));
    EXPECT_EQ(timeout->poolSize(), 100);
}

TEST_F(TimeoutTest, A150CallBurstLosesNothing) {
    // No frame runs in this loop, so all calls stay pending: the first 100 fill the pool, and each
    // of the other 50 logs one warning and adds one slot.
    for (int i = 0; i < 150; ++i) timeout->call(burst(i), 0.01f * static_cast<float>(i + 1));
    const std::string warning =
        "It seems like there are too many active delayed calls! Reduce number of delayed calls or increase maximum "
        "number (current maximum:100)";
    EXPECT_EQ(log.count(warning), 50);
    EXPECT_EQ(timeout->doNum(), 150);
    EXPECT_EQ(timeout->poolSize(), 150);
    // 160 frames of 0.01 s make 1.6 s, enough for the longest delay of 1.5 s.
    steps(160, 0.01);
    // 150 calls and a single completion after the last.
    ASSERT_EQ(journal.size(), 151u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(journal[static_cast<std::size_t>(i)], "burst:" + std::to_string(i));
    EXPECT_EQ(journal.back(), "completed");
    EXPECT_EQ(timeout->doNum(), 0);

    // The grown pool serves the next burst without a word.
    journal.clear();
    for (int i = 0; i < 150; ++i) timeout->call(burst(i), 0.01f);
    EXPECT_EQ(log.count(warning), 50);
    EXPECT_EQ(timeout->poolSize(), 150);
    step(0.01);
    EXPECT_EQ(journal.size(), 151u);
}

TEST_F(TimeoutTest, TheArgumentIsPassedExactlyOrNotAtAll) {
    const HashtableRef para = makeTable({{"burstIndex", 9}});
    // Keeps the latest argument across deliveries, so the empty value seen later proves that the
    // second call overwrote the table of the first.
    Value received;
    page->onBurst = [&](const Value& v) { received = v; };
    auto with = makeRecord();
    with->Add("target", Value(&page->node()));
    with->Add("callbackType", "TimeOutBurst");
    with->Add("callbackPara", para);
    auto without = makeRecord();
    without->Add("target", Value(page));  // a display object will do as well as its node
    without->Add("callbackType", "TimeOutBurst");
    timeout->call(with, 0);
    step();
    EXPECT_EQ(received.asTable(), para);
    timeout->call(without, 0);
    step();
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(journal, (Journal{"burst:9", "completed", "burst:none", "completed"}));
}

TEST_F(TimeoutTest, BadCallsAreRefusedAndAGoneTargetIsSkippedWithoutLosingCount) {
    auto noType = makeRecord();
    noType->Add("target", Value(&page->node()));
    timeout->call(noType, 0);
    timeout->call(nullptr, 0);
    // A refused call must not be counted, or the completion would wait for a call that never
    // comes.
    EXPECT_EQ(timeout->doNum(), 0);
    EXPECT_TRUE(log.has("a call needs a \"target\" object and a \"callbackType\" text; refused"));

    auto& other = make<Page>("other");
    auto lost = makeRecord();
    lost->Add("target", Value(&other.node()));
    lost->Add("callbackType", "Ping");
    timeout->call(lost, 0.05f);
    // The target goes away between booking and due time. Its journal was never set, so a delivery
    // would also crash on the null pointer. The skipped call still counts as done, which is why
    // the completion comes.
    other.Dispose();
    steps(5);
    EXPECT_TRUE(log.has("the target of \"Ping\" is gone; call skipped"));
    EXPECT_EQ(journal, (Journal{"completed"}));
}

TEST_F(TimeoutTest, StoppedCallsStayBookedAndACallMayScheduleMoreOrEndTheScheduler) {
    timeout->call(burst(1), 0.02f);
    // Stopping holds back delivery but does not drop the booking, so the count stays at 1.
    timeout->stop();
    steps(10);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(timeout->doNum(), 1);

    timeout->Dispose();
    timeout->call(burst(3), 0);  // memory lives to the end of the frame: still safe to ask
    EXPECT_TRUE(log.has("the scheduler is disposed; call dropped"));

    // A fresh scheduler; the running call books another, which then
    // disposes the scheduler from inside its own delivery.
    timeout = &make<Timeout>("second");
    timeout->init();
    timeout->addEventListener(Timeout::TIMEOUT_COMPLETED, handler<&TimeoutTest::Completed::hear>(&completed));
    const Handle<Timeout> h(timeout);
    page->onBurst = [&](const Value& v) {
        if (v.asTable()->Get("burstIndex").asInt() == 1) {
            // Booking during delivery keeps the count above zero, so no completion comes between
            // burst 1 and burst 2.
            timeout->call(burst(2), 0);
        } else {
            timeout->Dispose();
        }
    };
    timeout->call(burst(1), 0);
    steps(3);
    // There is no "completed" at the end, because the scheduler was disposed while it delivered
    // burst 2.
    EXPECT_EQ(journal, (Journal{"burst:1", "burst:2"}));
    EXPECT_FALSE(h);
}
