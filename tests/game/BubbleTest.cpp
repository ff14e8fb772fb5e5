/*
 * Drives bubbles on a recording channel with no GameLogic behind them: flight, wall bounces,
 * position events, group bursts, touch pushes and connectivity. A test performs one operation and
 * then reads the channel's log, where the order of events matters as much as their content. The
 * channel's logic pointer stays null here, so recorded rows and columns remain -1 and a bubble is
 * recognised by the event's sender. Setup logs events too, which is why several tests clear the
 * log just before the step they check.
 */
#include "game/Bubble.hpp"

#include <gtest/gtest.h>

#include "core/EData.hpp"
#include "game/BubbleMessage.hpp"
#include "tests/game/GameFixture.hpp"

using Tavolin::Core::Utils::Point;

namespace {

// Reducing the log to names lets one comparison check the order and also that no extra event
// slipped in.
std::vector<std::string> names(const TestChannel& ch) {
    std::vector<std::string> out;
    for (const auto& e : ch.events) out.push_back(e.name);
    return out;
}

}  // namespace

TEST(Bubble, ShootSetsTheVelocityAndATickMovesAtMostOneThirtiethSecond) {
    TestChannel ch;
    Bubble b(ch, 0.04f, true);
    b.enable("color_1", Point(0.5f, 1.0f));
    b.shoot(0, 1.5f);
    EXPECT_TRUE(b.moving());
    EXPECT_FLOAT_EQ(b.speed().x(), 0);
    EXPECT_FLOAT_EQ(b.speed().y(), -1.5f);
    // The step is capped at 1/30 s: 1.5 * 1/30 = 0.05, so y goes from 1.0 to 0.95. Uncapped, 0.1 s
    // would have given 0.85.
    b.tick(0.1f);
    EXPECT_NEAR(b.pos().y(), 0.95f, 1e-6);
    EXPECT_NEAR(b.lastPos().y(), 1.0f, 1e-6);
    EXPECT_EQ(names(ch), (std::vector<std::string>{"bubble_enabled", "bubble_shot", "bubble_postion_update"}));

    Bubble right(ch, 0.04f, true);
    // Angles count from straight up, positive to the right, and y grows downwards: 30 degrees at
    // speed 2 gives x = 2 * sin 30 = 1 and y = -2 * cos 30 = -1.732.
    right.shoot(30, 2);
    EXPECT_NEAR(right.speed().x(), 1.0f, 1e-6);
    EXPECT_NEAR(right.speed().y(), -1.7320508f, 1e-6);

    Bubble idle(ch, 0.04f, true);
    idle.tick(0.1f);  // not flying: no step, no event
    EXPECT_TRUE(idle.pos().equals(Point()));
}

TEST(Bubble, BouncesOffBothWallsBeforeAnnouncingTheMove) {
    struct Case {
        float startX, angle, delta, endX;
    };
    // speed 1.5 sideways; radius 0.04: the left wall is at 0.04, the right at 0.96.
    for (const Case& c : {Case{0.06f, -90, 0.02f, 0.05f}, Case{0.94f, 90, 0.02f, 0.95f}}) {
        TestChannel ch;
        Bubble b(ch, 0.04f, true);
        b.enable("color_1", Point(c.startX, 0.5f));
        b.shoot(c.angle, 1.5f);
        const float vx = b.speed().x();
        ch.events.clear();
        // The step is 1.5 * 0.02 = 0.03. From 0.06 it would reach 0.03, which is 0.01 past the
        // wall at 0.04, so the overshoot is mirrored to 0.05. On the right, 0.97 becomes 0.95 in
        // the same way.
        b.tick(c.delta);
        EXPECT_NEAR(b.pos().x(), c.endX, 1e-5);
        EXPECT_FLOAT_EQ(b.speed().x(), -vx);
        EXPECT_EQ(names(ch), (std::vector<std::string>{"bubble_bounced", "bubble_postion_update"}));
    }
}

TEST(Bubble, PositionUpdatesOnlyWhenEnabledAndMoved) {
    TestChannel ch;
    Bubble b(ch, 0.04f, false);
    b.pos(Point(0.2f, 0.3f));  // disabled: moves silently
    EXPECT_TRUE(b.pos().equals(Point(0.2f, 0.3f)));
    EXPECT_TRUE(ch.events.empty());
    b.enable("color_2", b.pos());
    ch.events.clear();
    b.pos(Point(0.2f, 0.3f));  // same coordinates: nothing
    EXPECT_TRUE(ch.events.empty());
    b.pos(Point(0.25f, 0.3f));
    EXPECT_EQ(names(ch), std::vector<std::string>{"bubble_postion_update"});
    b.disable();
    EXPECT_FALSE(b.enabled());
    EXPECT_EQ(b.type(), "color_2");  // kept
}

namespace {

// A tiny hand-wired patch: centre c with neighbours in a ring.
struct Patch {
    // Declared before the bubbles so that it is destroyed after them; they are built on this
    // channel.
    TestChannel ch;
    // Held by pointer so that a bubble keeps its address when the vector grows: tests and
    // neighbour lists hold raw pointers to it.
    std::vector<std::unique_ptr<Bubble>> bubbles;
    Bubble* make(const char* type, float x, float y, bool enabled = true) {
        bubbles.push_back(std::make_unique<Bubble>(ch, 0.04f, false));
        Bubble* b = bubbles.back().get();
        // Placed while still disabled, so the move itself logs nothing; enabling then reuses the
        // same position.
        b->pos(Point(x, y));
        if (enabled) b->enable(type, b->pos());
        return b;
    }
    // Links both ways, since a neighbour list belongs to one bubble. The order of link calls is
    // the order in which neighbours are visited, and the expected event orders below depend on it.
    static void link(Bubble* a, Bubble* b) {
        a->addNeighbor(b);
        b->addNeighbor(a);
    }
};

}  // namespace

TEST(Bubble, SnapBurstsGroupsOfThreeInDiscoveryOrder) {
    Patch p;
    Bubble* c = p.make("color_1", 0.5f, 0.5f);
    Bubble* a = p.make("color_1", 0.4f, 0.5f);
    Bubble* gap = p.make("color_1", 0.3f, 0.5f, false);  // disabled: matching stops here
    Bubble* beyond = p.make("color_1", 0.2f, 0.5f);
    Patch::link(c, a);
    Patch::link(a, gap);
    Patch::link(gap, beyond);
    // The group is c and a. The bubble beyond has the same colour but is reachable only through
    // the disabled gap, so the result is 2.
    EXPECT_EQ(c->snap(Point(0.5f, 0.7f), Point(0.5f, 0.5f)), 2);  // two: no burst
    EXPECT_TRUE(p.ch.named("bubble_bursted").empty());
    ASSERT_EQ(p.ch.named("bubble_snapped").size(), 1u);
    const auto snapped = p.ch.named("bubble_snapped")[0].data.asEData();
    EXPECT_EQ(snapped->sender(), c);
    EXPECT_FLOAT_EQ(snapped->data()->Get("from").asPoint()->y(), 0.7f);

    Bubble* b = p.make("color_1", 0.5f, 0.4f);
    Bubble* other = p.make("color_2", 0.6f, 0.5f);  // another colour: no match
    Patch::link(c, other);
    Patch::link(c, b);
    p.ch.events.clear();
    // With b the group reaches three and bursts. The other colour stands before b in c's list and
    // is skipped, which leaves the order c, a, b with burst indices 0, 1, 2.
    EXPECT_EQ(c->snap(Point(0.5f, 0.7f), Point(0.5f, 0.5f)), 3);
    const auto bursts = p.ch.named("bubble_bursted");
    ASSERT_EQ(bursts.size(), 3u);
    const Bubble* order[] = {c, a, b};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bursts[static_cast<std::size_t>(i)].data.asEData()->sender(), order[i]);
        EXPECT_EQ(bursts[static_cast<std::size_t>(i)].data.asEData()->data()->Get("burstIndex").asInt(), i);
    }
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(beyond->enabled());
    EXPECT_TRUE(other->enabled());
}

TEST(Bubble, TouchPushesEachNeighbourOnceByFlightDirection) {
    Patch p;
    Bubble* c = p.make("color_1", 0.5f, 0.5f);
    Bubble* above = p.make("color_2", 0.5f, 0.4f);
    Bubble* below = p.make("color_2", 0.5f, 0.6f);
    Bubble* side = p.make("color_2", 0.6f, 0.5f);
    Bubble* ring2 = p.make("color_3", 0.5f, 0.3f);
    Patch::link(c, above);
    Patch::link(c, below);
    Patch::link(c, side);
    Patch::link(above, ring2);
    Patch::link(above, side);  // already pushed at distance 0: not again
    // Flight is straight up. A neighbour ahead gets amount 1, one to the side 0.5, one behind 0.
    c->touchNeighbors(Point(), makePoint(0, -1), 0, nullptr);

    struct Expect {
        Bubble* b;
        float amount;
        int distance;
    };
    // All direct neighbours come before the second ring. The centre is missing from the list
    // although its neighbours link back to it, so the size check also proves that it is not
    // pushed.
    const std::vector<Expect> expected = {{above, 1, 0}, {below, 0, 0}, {side, 0.5f, 0}, {ring2, 1, 1}};
    const auto touched = p.ch.named("bubble_touched");
    ASSERT_EQ(touched.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& ed = touched[i].data.asEData();
        EXPECT_EQ(ed->sender(), expected[i].b) << i;
        EXPECT_NEAR(ed->data()->Get("amount").asFloat(), expected[i].amount, 1e-6) << i;
        EXPECT_EQ(ed->data()->Get("distance").asInt(), expected[i].distance) << i;
    }
}

TEST(Bubble, ConnectivityFloodsThroughEnabledNeighboursOnly) {
    Patch p;
    Bubble* top = p.make("color_1", 0.1f, 0.1f);
    Bubble* mid = p.make("color_2", 0.2f, 0.2f);
    Bubble* off = p.make("color_2", 0.3f, 0.3f, false);
    Bubble* far = p.make("color_3", 0.4f, 0.4f);
    Patch::link(top, mid);
    Patch::link(mid, off);
    Patch::link(off, far);
    top->markConnected();
    EXPECT_TRUE(top->connected());
    EXPECT_TRUE(mid->connected());
    EXPECT_FALSE(off->connected());
    EXPECT_FALSE(far->connected());
    p.ch.events.clear();
    // The index passed in is handed on unchanged in the event, and the drop is announced before
    // the bubble is disabled.
    far->drop(7);
    ASSERT_EQ(p.ch.events.size(), 2u);
    EXPECT_EQ(p.ch.events[0].name, "bubble_dropped");
    EXPECT_EQ(p.ch.events[0].data.asEData()->data()->Get("burstIndex").asInt(), 7);
    EXPECT_EQ(p.ch.events[1].name, "bubble_disenabled");
}
