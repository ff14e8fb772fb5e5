/*
 * Checks what a scene does in a frame and between frames: the order of hooks, waits, pointer
 * events and end of life, and also the camera mapping, the clock, messages and lookup by name.
 * Most tests attach probes, queue input or destroy nodes, run frames of a chosen length and
 * compare the shared journal with the exact sequence expected. Input and destruction asked for
 * between frames take effect on hooks only when the next frame runs.
 */
#include "engine/Scene.hpp"

#include <gtest/gtest.h>

#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/SpriteRenderer.hpp"
#include "tests/engine/Probe.hpp"

using Engine::Behaviour;
using Engine::Node;
using Engine::PointerEvent;
using Engine::Scene;

namespace {

// For tests where only the number of frames counts. The clock and wait tests choose their own
// lengths.
constexpr double kFrame = 1.0 / 60.0;

// By default the probe asks for both per-frame hooks. Pass 0 to keep the journal down to pointer
// and end-of-life entries, which arrive without being asked for.
Probe& probe(Scene& scene, Journal& j, const char* name, Node* parent = nullptr,
             unsigned wants = Behaviour::kUpdate | Behaviour::kAfterUpdate) {
    return scene.createNode(name, parent).addBehaviour<Probe>(j, wants);
}

// A node with a 1 x 1 collider at a world point.
Probe& button(Scene& scene, Journal& j, const char* name, float x, float y) {
    // No per-frame hooks, so pointer entries stand alone in the journal.
    Probe& p = probe(scene, j, name, nullptr, 0);
    p.node().setLocalPosition({x, y, 0});
    p.node().addCollider();
    return p;
}

// The screen point (480 x 800 screen, default camera) of a world point.
Engine::Vec2 screenOf(float x, float y) { return {240 + x * 100, 400 - y * 100}; }

// Only queues the event; nothing receives it before the next frame. World (0.1, 0) becomes screen
// (250, 400).
void press(Scene& s, float x, float y) { s.queuePointer({PointerEvent::Kind::Press, screenOf(x, y)}); }
void release(Scene& s, float x, float y) { s.queuePointer({PointerEvent::Kind::Release, screenOf(x, y)}); }

}  // namespace

TEST(SceneFrame, HooksRunInOrderAndOnlyOnActiveNodes) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& a = probe(scene, j, "a");
    probe(scene, j, "b", &a.node());
    probe(scene, j, "c", nullptr, Behaviour::kAfterUpdate);
    // A wait of zero is due in the very next frame and runs between the update pass and the
    // after-update pass.
    scene.wait(0, [&j] { j.push_back("wait"); });
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"a.update", "b.update", "wait", "a.after", "b.after", "c.after"}));

    j.clear();
    a.node().setActive(false);  // b goes quiet with its parent
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"c.after"}));
}

TEST(SceneFrame, BehavioursAttachedDuringAPassJoinFromTheNextPass) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& a = probe(scene, j, "a");
    a.onUpdateDo = [&] {
        // The guard makes the node once, although this hook runs again in the second frame. The
        // new probe misses the update pass already under way but joins the after-update pass of
        // the same frame.
        if (!scene.find("late")) probe(scene, j, "late");
    };
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"a.update", "a.after", "late.after"}));
    j.clear();
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"a.update", "late.update", "a.after", "late.after"}));
}

TEST(SceneDestruction, IsDeferredToTheEndOfTheFrameAndHandlesEmptyAtOnce) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& top = probe(scene, j, "top");
    Probe& mid = probe(scene, j, "mid", &top.node());
    probe(scene, j, "leaf", &mid.node());
    // A handle watches the node without keeping it, so it can tell when the node is doomed.
    const Handle<Node> handle(&mid.node());
    const std::size_t before = scene.nodeCount();
    // The destroy happens in the middle of the update pass, before mid and leaf have had their
    // turn, so neither may run an update any more. The reference to mid stays usable until the
    // frame ends.
    top.onUpdateDo = [&] {
        scene.destroy(mid.node());
        EXPECT_FALSE(handle);             // empty at once
        EXPECT_EQ(mid.node().name(), "mid");  // memory still there
        scene.destroy(mid.node());        // asking again changes nothing
    };
    scene.runFrame(kFrame);
    // Neither mid nor leaf updates after the destroy; end of life runs once
    // each, children first, at the end of the frame.
    EXPECT_EQ(j, (Journal{"top.update", "top.after", "leaf.end", "mid.end"}));
    EXPECT_EQ(scene.nodeCount(), before - 2);
    EXPECT_TRUE(top.node().children().empty());
    EXPECT_EQ(scene.find("leaf"), nullptr);
}

TEST(SceneDestruction, EndOfLifeHooksMayDestroyAndBuildMore) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& a = probe(scene, j, "a", nullptr, 0);
    Probe& b = probe(scene, j, "b", nullptr, 0);
    // a's end takes b with it and hangs a new node under a doomed one.
    a.onEndDo = [&] {
        // Both requests come while the frame is already ending nodes, so the work list grows as it
        // is handled. The new node follows its doomed parent, and b goes in the same frame, not
        // the next.
        scene.destroy(b.node());
        probe(scene, j, "orphan", &a.node(), 0);
    };
    const std::size_t before = scene.nodeCount();
    scene.destroy(a.node());
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"a.end", "orphan.end", "b.end"}));
    // Only a and b are missing from the count: the orphan was made after the count was taken and
    // is gone again.
    EXPECT_EQ(scene.nodeCount(), before - 2);
}

TEST(SceneDestruction, TheSceneEndsEveryNodeWhenItGoes) {
    Journal j;
    {
        // The inner block ends the scene while the journal still exists. No frame runs, so the two
        // entries come from the scene's destruction alone, child first.
        Scene scene;
        Probe& a = probe(scene, j, "a", nullptr, 0);
        probe(scene, j, "b", &a.node(), 0);
    }
    EXPECT_EQ(j, (Journal{"b.end", "a.end"}));
}

TEST(ScenePointer, PressGoesToTheTopMostColliderAndTheRestToThePressedNode) {
    Journal j;
    Scene scene;
    scene.setSortingLayers({"Default", "ui"});
    Probe& back = button(scene, j, "back", 0, 0);
    Probe& front = button(scene, j, "front", 0.2f, 0);
    // Both colliders cover x = 0.1, as back spans -0.5 to 0.5 and front -0.3 to 0.7. The later
    // layer wins although back has order 50.
    front.node().addRenderer().setSortingLayerName("ui");
    back.node().addRenderer().setSortingOrder(50);  // order only counts within a layer

    press(scene, 0.1f, 0);
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"front.down"}));
    // The frame of the press gives only "down", and held starts with this one. The frame with the
    // release gives "up" without another held, and the last frame gives nothing.
    scene.runFrame(kFrame);
    scene.queuePointer({PointerEvent::Kind::Move, screenOf(3, 3)});
    scene.runFrame(kFrame);
    release(scene, 3, 3);  // far away: still goes to the pressed node
    scene.runFrame(kFrame);
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"front.down", "front.held", "front.held", "front.up"}));
    EXPECT_FALSE(scene.pointerIsDown());
}

TEST(ScenePointer, DepthThenAgeBreakTiesAndHiddenOrDisabledCollidersAreSkipped) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& older = button(scene, j, "older", 0, 0);
    Probe& newer = button(scene, j, "newer", 0, 0);
    // Follows the result without a check, so it is only for points where a collider is hit. The
    // empty case below asks the scene directly.
    auto topAt = [&] { return &scene.overlapPoint({0, 0})->node(); };
    EXPECT_EQ(topAt(), &newer.node());
    older.node().setLocalPosition({0, 0, -1});  // nearer the camera
    EXPECT_EQ(topAt(), &older.node());
    older.node().collider()->setEnabled(false);
    EXPECT_EQ(topAt(), &newer.node());
    newer.node().setActive(false);
    EXPECT_EQ(scene.overlapPoint({0, 0}), nullptr);

    // One collider is disabled and the other's node is inactive, so the press finds no target and
    // the release has nobody to go to.
    press(scene, 0, 0);
    release(scene, 0, 0);
    scene.runFrame(kFrame);
    EXPECT_TRUE(j.empty());
}

TEST(ScenePointer, AReleaseToANodeDestroyedMeanwhileReachesNobody) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    Probe& b = button(scene, j, "b", 0, 0);
    press(scene, 0, 0);
    scene.runFrame(kFrame);
    // Destroyed while it holds the press. The next frame gives neither held nor cancel, only the
    // end of life, and the later release finds no node.
    scene.destroy(b.node());
    scene.runFrame(kFrame);
    release(scene, 0, 0);
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"b.down", "b.end"}));
}

TEST(SceneCamera, MapsTheScreenOntoItsView) {
    Scene scene;
    Engine::Camera* cam = scene.mainCamera();
    ASSERT_NE(cam, nullptr);
    const Engine::Vec2 corner = scene.screenToWorld({0, 0});
    // The default view is 4 units high each way on a 480 x 800 screen, so half the width is 4 *
    // 480 / 800 = 2.4. Screen y grows downwards, which puts the screen origin at the top left,
    // world (-2.4, 4).
    EXPECT_FLOAT_EQ(corner.x, -2.4f);
    EXPECT_FLOAT_EQ(corner.y, 4);
    cam->node().setLocalPosition({1, 0.5f, -10});
    cam->setHalfHeight(2);
    const Engine::Vec2 centre = scene.screenToWorld({240, 400});
    EXPECT_FLOAT_EQ(centre.x, 1);
    EXPECT_FLOAT_EQ(centre.y, 0.5f);
    const Engine::Vec2 top = scene.screenToWorld({480, 0});
    // Half the width is now 2 * 0.6 = 1.2 and the camera stands at x = 1, so the right edge is
    // 2.2. The top edge is 0.5 + 2 = 2.5.
    EXPECT_FLOAT_EQ(top.x, 1 + 2 * 0.6f);
    EXPECT_FLOAT_EQ(top.y, 2.5f);
    const Engine::Vec2 back = cam->worldToScreen(top, scene.screenSize());
    EXPECT_FLOAT_EQ(back.x, 480);
    // Needs a tolerance in pixels, since a tiny rounding error next to 0 would fail a relative
    // float comparison.
    EXPECT_NEAR(back.y, 0, 1e-4f);
}

TEST(SceneClock, EqualFramesAddUpExactlyAndBadLengthsCountAsNothing) {
    Scene scene;
    // 1/80 has no exact binary form, so adding it up naively can drift. The comparison below is
    // exact on purpose.
    for (int i = 0; i < 80; ++i) scene.runFrame(1.0 / 80.0);
    EXPECT_EQ(scene.time(), 1.0);
    LogCapture log;
    scene.runFrame(-1);
    scene.runFrame(std::nan(""));
    EXPECT_EQ(scene.time(), 1.0);
    // A refused length still counts as a frame with a delta of zero, so hooks do not see the delta
    // of an earlier frame.
    EXPECT_EQ(scene.deltaTime(), 0.0);
    EXPECT_TRUE(log.has("is not a time"));
    scene.setTimeScale(0.5);
    scene.runFrame(0.5);
    // Half speed turns 0.5 real seconds into 0.25 of game time: 1 + 0.25 = 1.25, while real time
    // reaches 1.5.
    EXPECT_EQ(scene.time(), 1.25);
    EXPECT_EQ(scene.realTime(), 1.5);
    EXPECT_EQ(scene.deltaTime(), 0.25);
}

TEST(SceneWaits, RunWhenDueEarliestFirstAndCanBeCancelled) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Scene scene;
    scene.wait(0.05, [&] { j.push_back("late"); });
    const Engine::WaitId dropped = scene.wait(0.02, [&] { j.push_back("dropped"); });
    scene.wait(0.03, [&] { j.push_back("early"); });
    // A zero wait asking for another each time: one per frame, no spin.
    std::function<void()> again = [&] {
        j.push_back("again");
        // The limit of 20 keeps a scene that ran new zero waits in the same pass from looping
        // forever: the test would fail, not hang.
        if (j.size() < 20) scene.wait(0, again);
    };
    scene.wait(0, again);
    // The first call removes the wait and says so. The second finds nothing to cancel.
    EXPECT_TRUE(scene.cancelWait(dropped));
    EXPECT_FALSE(scene.cancelWait(dropped));
    scene.runFrame(0.04);
    EXPECT_EQ(j, (Journal{"again", "early"}));
    // The clock reaches 0.05. The repeated wait was asked at 0.04 and is due then, so it comes
    // before "late", which is due at 0.05.
    scene.runFrame(0.01);
    EXPECT_EQ(j, (Journal{"again", "early", "again", "late"}));
    scene.setTimeScale(0);  // game time stands still: nothing falls due
    scene.wait(0.001, [&] { j.push_back("frozen"); });
    scene.runFrame(1);
    // The zero wait asked at 0.05 is already due, so it still runs with the clock stopped.
    // "frozen" is due at 0.051 and does not; it would otherwise be the last entry.
    EXPECT_EQ(j.back(), "again");
}

namespace {

// Maps message names to member functions through a table. The entries and the table are static, so
// the returned pointer stays valid and the instances share them.
struct Receiver : Behaviour {
    using Behaviour::Behaviour;
    void Hello() { heard += "Hello;"; }
    // Writes a missing argument as "Take();", so the test can tell a message sent without a value
    // from one with a text.
    void Take(const Value& v) { heard += v.isEmpty() ? "Take();" : "Take(" + v.asText() + ");"; }
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {Engine::message<&Receiver::Hello>("Hello"),
                                                       Engine::message<&Receiver::Take>("Take")};
        static const Engine::MessageTable table{entries};
        return &table;
    }
    std::string heard;
};

// Lists its own function under the name "Hello", which the base also uses, to show that the
// message name decides and not the function name.
struct LoudReceiver : Receiver {
    using Receiver::Receiver;
    void Shout() { heard += "HELLO;"; }
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {Engine::message<&LoudReceiver::Shout>("Hello")};
        // Links to the base table, through which "Take" is still found. The qualified call is
        // needed: a plain call would be virtual and come back into this function.
        static const Engine::MessageTable table{entries, Receiver::messages()};
        return &table;
    }
};

}  // namespace

TEST(SceneMessages, RunTheNamedHandlerOfEveryBehaviourOnTheNode) {
    Scene scene;
    Node& n = scene.createNode("n");
    Receiver& plain = n.addBehaviour<Receiver>();
    LoudReceiver& loud = n.addBehaviour<LoudReceiver>();
    // The result counts the handlers that ran, one for each behaviour on the node.
    EXPECT_EQ(scene.sendMessage(n, "Hello"), 2);
    EXPECT_EQ(scene.sendMessage(n, "Take", Value("x")), 2);
    EXPECT_EQ(scene.sendMessage(n, "Take"), 2);
    EXPECT_EQ(scene.sendMessage(n, "Nobody"), 0);
    // The subclass entry hides the base's; inherited entries still work.
    EXPECT_EQ(plain.heard, "Hello;Take(x);Take();");
    EXPECT_EQ(loud.heard, "HELLO;Take(x);Take();");
    scene.destroy(n);
    // No frame has run since the destroy, so the node's memory is still there, but it receives
    // nothing any more.
    EXPECT_EQ(scene.sendMessage(n, "Hello"), 0);
}

TEST(SceneLookup, FindsTheFirstMadeLiveNodeByName) {
    Scene scene;
    Node& first = scene.createNode("AndroidManager");
    scene.createNode("AndroidManager");
    EXPECT_EQ(scene.find("AndroidManager"), &first);
    scene.destroy(first);
    // A doomed node is passed over at once, before the frame that ends it, and the second node of
    // that name takes its place.
    EXPECT_NE(scene.find("AndroidManager"), &first);
    EXPECT_NE(scene.find("AndroidManager"), nullptr);
    // The scene makes this node itself, without the test asking.
    EXPECT_NE(scene.find("Main Camera"), nullptr);
}

namespace {

// Sleeps its update hook after each update until woken.
class Sleeper : public Probe {
public:
    using Probe::Probe;
    // Writes its entry first and then goes to sleep, so each waking gives exactly one update.
    void onUpdate() override {
        Probe::onUpdate();
        sleepHooks(kUpdate);
    }
    void wake() { wakeHooks(kUpdate); }
};

}  // namespace

TEST(SceneFrame, ASleepingHookIsSkippedAndKeepsItsPlaceWhenWoken) {
    Journal j;
    Scene scene;
    Probe& first = probe(scene, j, "first", nullptr, Behaviour::kUpdate);
    Sleeper& s = scene.createNode("s").addBehaviour<Sleeper>(j, Behaviour::kUpdate);
    probe(scene, j, "last", nullptr, Behaviour::kUpdate);
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"first.update", "s.update", "last.update"}));
    j.clear();
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"first.update", "last.update"}));
    EXPECT_TRUE(s.hookAsleep(Behaviour::kUpdate));
    // Woken before the pass reaches it: it runs in that pass, in its place.
    j.clear();
    // The first probe comes earlier in the pass, so the wake arrives before the sleeper's place is
    // reached. Its entry between the other two shows that sleeping did not move it to the end.
    first.onUpdateDo = [&] { s.wake(); };
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"first.update", "s.update", "last.update"}));
}

TEST(SceneFrame, NodesMovedUnderADoomedNodeGoWithIt) {
    Journal j;
    Scene scene;
    Probe& doomed = probe(scene, j, "doomed", nullptr, 0);
    Probe& moved = probe(scene, j, "moved", nullptr, 0);
    Probe& stays = probe(scene, j, "stays", nullptr, 0);
    const Handle<Node> keep(&stays.node());
    scene.destroy(doomed.node());
    // The destroy has already marked its subtree, but the node moved in afterwards must still be
    // found when the frame ends, and end before its new parent.
    moved.node().setParent(&doomed.node());  // after the destroy
    scene.runFrame(kFrame);
    EXPECT_EQ(j, (Journal{"moved.end", "doomed.end"}));
    EXPECT_EQ(scene.nodeCount(), 2u);  // the camera and "stays"
    // The node outside the doomed tree keeps its handle, so the removal took no bystander.
    EXPECT_TRUE(keep);
}
