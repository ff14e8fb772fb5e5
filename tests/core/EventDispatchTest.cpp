/*
 * Exercises event channels through listeners that append their name and method to a shared call
 * list, so each test can compare the exact order of delivery. A dispatch runs the data handlers
 * registered for a name first, then the plain ones, working from a snapshot taken before the first
 * handler runs. Handlers may therefore add, remove, dispatch again or destroy receivers in
 * mid-delivery, and the tests fix what each of these does to the current and the next dispatch.
 * Names are reduced to hashes, so a listener can also be registered or reached by id.
 */
#include "core/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Hash.hpp"
#include "core/Log.hpp"

using namespace Tavolin::Core::Events;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {

// Points at the running test's call list. The handlers write through it without a null check, so
// they may run only between SetUp and TearDown.
std::vector<std::string>* g_calls = nullptr;

// A receiver whose handlers record what ran and can act on the channel.
struct Listener : Object {
    explicit Listener(std::string n) : name(std::move(n)) {}
    std::string name;
    IDispatcher* channel = nullptr;
    // Optional action run after the call is recorded, so the outer handler's entry comes before
    // those of any dispatch the action makes.
    std::function<void(Event&)> onData;

    void plain() { g_calls->push_back(name + ".plain"); }
    void data(Event& e) {
        g_calls->push_back(name + ".data");
        if (onData) onData(e);
    }
    // A second method taking the event, so one receiver can have two different data handlers under
    // the same name.
    void other(Event&) { g_calls->push_back(name + ".other"); }
};

// Owns a fresh call list and channel for each test, so no registration or recorded call carries
// over to the next one.
class EventDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
    EventDispatcher channel;
};

}  // namespace

TEST(EventHash, IsFnv1a) {
    EXPECT_EQ(static_cast<std::uint32_t>(hashName("")), 2166136261u);
    // The cast compares the hash as unsigned 32 bits, since this value is above the largest signed
    // 32-bit integer.
    EXPECT_EQ(static_cast<std::uint32_t>(hashName("a")), 0xe40c292cu);
    // Compiles only while hashName can be evaluated at compile time.
    static_assert(hashName("enterframe") == hashName("enterframe"));
}

TEST_F(EventDispatchTest, DataListenersRunBeforePlainOnesInRegistrationOrder) {
    Listener a("a"), b("b");
    channel.addEventListener("tick", handler<&Listener::plain>(&a));
    channel.addEventListener("tick", handler<&Listener::data>(&b));
    channel.addEventListener("tick", handler<&Listener::data>(&a));
    channel.dispatch("tick");
    // a.plain was registered first yet runs last: registration order counts only within the data
    // group and within the plain group.
    EXPECT_EQ(calls, (std::vector<std::string>{"b.data", "a.data", "a.plain"}));
}

TEST_F(EventDispatchTest, DuplicateRegistrationIsLoggedAndIgnored) {
    std::vector<std::string> log;
    ScopedLogSink sink([&](LogLevel, std::string_view t) { log.emplace_back(t); });
    Listener a("a");
    channel.addEventListener("bubble_enabled", handler<&Listener::data>(&a));
    channel.addEventListener("bubble_enabled", handler<&Listener::data>(&a));
    // Not a duplicate of the data handler above, as the two kinds are kept apart. Only the repeat
    // on the next line is logged.
    channel.addEventListener("bubble_enabled", handler<&Listener::plain>(&a));
    channel.addEventListener("bubble_enabled", handler<&Listener::plain>(&a));
    // Registered by id, the channel has no name to report, so the log line shows the hash as a
    // number.
    channel.addEventListener(hashName("x"), handler<&Listener::plain>(&a));
    channel.addEventListener(hashName("x"), handler<&Listener::plain>(&a));
    EXPECT_EQ(log, (std::vector<std::string>{"has ===========DataListen=bubble_enabled",
                                             "has ===========Listen=bubble_enabled",
                                             "has ===========Listen=" + std::to_string(hashName("x"))}));
    // One call of each kind shows that the repeats were dropped as well as logged.
    channel.dispatch("bubble_enabled");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.data", "a.plain"}));

    // The plain registry has no such check: the handler runs twice.
    EventDispatcherBase base;
    base.addEventListener("e", handler<&Listener::plain>(&a));
    base.addEventListener("e", handler<&Listener::plain>(&a));
    calls.clear();
    base.dispatch("e");
    EXPECT_EQ(calls.size(), 2u);
    // Still the three lines from the channel: the base registry accepted the repeat without
    // logging it.
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EventDispatchTest, ChangesDuringDeliveryWaitForTheNextDispatch) {
    Listener self("self"), late("late"), victim("victim");
    // self removes itself and adds late; victim is removed by self but was in
    // the snapshot, so it still runs this time.
    self.onData = [&](Event&) {
        channel.removeEventListener("e", handler<&Listener::data>(&self));
        channel.removeEventListener("e", handler<&Listener::data>(&victim));
        channel.addEventListener("e", handler<&Listener::data>(&late));
    };
    channel.addEventListener("e", handler<&Listener::data>(&self));
    channel.addEventListener("e", handler<&Listener::data>(&victim));
    channel.dispatch("e");
    // late was added after the snapshot was taken, so it has to wait, while victim runs although
    // it is already unregistered.
    EXPECT_EQ(calls, (std::vector<std::string>{"self.data", "victim.data"}));
    calls.clear();
    channel.dispatch("e");
    // By now self and victim are gone from the channel and late is its only listener.
    EXPECT_EQ(calls, (std::vector<std::string>{"late.data"}));
}

TEST_F(EventDispatchTest, ReentrantDispatchCompletesBeforeTheOuterOneGoesOn) {
    Listener outer("outer"), inner("inner"), after("after");
    outer.onData = [&](Event& e) {
        if (e.name() == "first") channel.dispatch("second");
    };
    channel.addEventListener("first", handler<&Listener::data>(&outer));
    channel.addEventListener("first", handler<&Listener::data>(&after));
    channel.addEventListener("second", handler<&Listener::other>(&inner));
    channel.dispatch("first");
    // inner runs while outer's handler is still on the stack, so it comes before the second
    // listener of "first".
    EXPECT_EQ(calls, (std::vector<std::string>{"outer.data", "inner.other", "after.data"}));
}

TEST_F(EventDispatchTest, StopPropagationKeepsOnlyTheStoppingReceiver) {
    Listener a("a"), b("b");
    a.onData = [](Event& e) { e.stopPropagation(); };
    channel.addEventListener("e", handler<&Listener::data>(&a));
    channel.addEventListener("e", handler<&Listener::data>(&b));
    channel.addEventListener("e", handler<&Listener::other>(&a));
    channel.addEventListener("e", handler<&Listener::plain>(&a));
    channel.addEventListener("e", handler<&Listener::plain>(&b));
    channel.dispatch("e");
    // Stopping skips b in both groups, but a still receives its other data handler and its plain
    // one.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.data", "a.other", "a.plain"}));

    calls.clear();
    // The immediate form ends the delivery at once, so even the remaining handlers of a do not
    // run.
    a.onData = [](Event& e) { e.stopImmediatePropagation(); };
    channel.dispatch("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"a.data"}));
}

TEST_F(EventDispatchTest, EventCarriesNameDataAndDispatcher) {
    Listener a("a");
    // The starting values differ from what the handler stores, so a handler that never ran could
    // not pass the checks.
    std::string seenName = "unset";
    int seenData = -1;
    IDispatcher* seenTarget = nullptr;
    Object* seenCurrent = nullptr;
    a.onData = [&](Event& e) {
        seenName = std::string(e.name());
        // An event without data carries an empty Value, and reading the wrong kind throws, so that
        // case is recorded as 0.
        seenData = e.data().isEmpty() ? 0 : e.data().asInt();
        seenTarget = e.target();
        seenCurrent = e.currentTarget();
    };
    channel.addEventListener("named", handler<&Listener::data>(&a));
    channel.dispatch("named", Value(5));
    EXPECT_EQ(seenName, "named");
    EXPECT_EQ(seenData, 5);
    EXPECT_EQ(seenTarget, &channel);
    EXPECT_EQ(seenCurrent, &a);
    // The listener added by name is found by its hash, but the event cannot recover the name from
    // the id.
    channel.dispatch(hashName("named"));
    EXPECT_EQ(seenName, "");  // by id: no name
    EXPECT_EQ(seenData, 0);
    channel.dispatchEvent("named", Value(6));
    EXPECT_EQ(seenData, 6);
}

TEST_F(EventDispatchTest, RemovingTheLastHandlerRemovesTheEntry) {
    Listener a("a");
    const auto h = handler<&Listener::plain>(&a);
    channel.addEventListener("e", h);
    EXPECT_TRUE(channel.hasListener("e", h));
    EXPECT_FALSE(channel.hasListener("e", handler<&Listener::data>(&a)));  // the other kind's map
    channel.removeEventListener("e", handler<&Listener::plain>(&a));  // an equal, new handler
    EXPECT_FALSE(channel.hasListener("e", h));
    // The channel counts as empty again, so no entry without handlers stays behind under the name.
    EXPECT_TRUE(channel.empty());
    channel.removeEventListener("e", h);       // unknown: ignored
    channel.removeEventListener("zzz", h);
    channel.dispatch("nobody");
    channel.clearEvents();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatchTest, DeadReceiversAreSkipped) {
    auto gone = std::make_unique<Listener>("gone");
    Listener stays("stays");
    channel.addEventListener("e", handler<&Listener::plain>(gone.get()));
    channel.addEventListener("e", handler<&Listener::plain>(&stays));
    // The receiver is destroyed without being unregistered, so the channel still holds its handler
    // and must notice at dispatch that the object is gone.
    gone.reset();
    channel.dispatch("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"stays.plain"}));

    // A receiver destroyed by an earlier handler of the same delivery.
    auto victim = std::make_unique<Listener>("victim");
    Listener killer("killer");
    // victim's handler is already in the snapshot when this destroys it, so liveness has to be
    // checked right before each call and not just when the delivery starts.
    killer.onData = [&](Event&) { victim.reset(); };
    // A separate channel keeps the listeners of the first half out of this delivery.
    EventDispatcher ch;
    ch.addEventListener("e", handler<&Listener::data>(&killer));
    ch.addEventListener("e", handler<&Listener::data>(victim.get()));
    calls.clear();
    ch.dispatch("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"killer.data"}));
}

TEST_F(EventDispatchTest, ManyHandlersSpillPastTheInlineSnapshot) {
    // Held by pointer so that each Listener keeps its address when the vector grows; the handlers
    // refer to those addresses.
    std::vector<std::unique_ptr<Listener>> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(std::make_unique<Listener>(std::to_string(i)));
        channel.addEventListener("e", handler<&Listener::plain>(many.back().get()));
    }
    channel.dispatch("e");
    // Must stop the test on failure, because front and back on an empty vector are undefined.
    ASSERT_EQ(calls.size(), 40u);
    EXPECT_EQ(calls.front(), "0.plain");
    EXPECT_EQ(calls.back(), "39.plain");
}
