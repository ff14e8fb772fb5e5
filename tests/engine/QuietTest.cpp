// The scene's "quiet until" answer and the runtime's quiet time, on the
// headless backend with frames of 1/8 s (exact in binary): what lets a
// window's loop sleep, and everything that must keep it awake.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "engine/services/Http.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "tests/engine/Probe.hpp"

namespace {

constexpr double kFrame = 0.125;
constexpr double kNever = std::numeric_limits<double>::infinity();

// A behaviour whose update hook stays awake and says whether its work needs
// the next frame (the way the stage's focus ring answers).
class Idler : public Engine::Behaviour {
public:
    explicit Idler(Engine::Node& node) : Behaviour(node) {}
    unsigned callbacks() const override { return kUpdate; }
    void onUpdate() override { ++updates; }
    bool needsNextFrame() const override { return busy; }
    bool busy = false;
    int updates = 0;
};

class QuietTest : public ::testing::Test {
protected:
    QuietTest() {
        hb.setFrameLength(kFrame);
        rt.frame();  // the camera was made: a frame that changed something
    }
    Engine::Scene& scene() { return rt.scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) rt.frame();
    }

    Journal j;  // outlives the scene: end-of-life hooks write to it
    Engine::StandaloneServices services;
    Engine::HeadlessBackend& hb = services.backend;
    Engine::Runtime rt{services};
};

TEST_F(QuietTest, AFrameThatChangedNothingWithNothingAwakeIsQuietForever) {
    // The first frames of a scene and a frame that changed the scene are not.
    Engine::Runtime fresh(services);
    EXPECT_EQ(fresh.quietFor(), 0);
    EXPECT_EQ(rt.quietFor(), 0) << "the camera was made before the frame";
    frames(1);
    EXPECT_EQ(scene().quietUntil(), kNever);
    EXPECT_EQ(rt.quietFor(), kNever);

    // A move (a change of what is drawn) keeps the next frame awake, then
    // the scene is quiet again; so does a node made, or one destroyed.
    Engine::Node& n = scene().createNode("n");
    EXPECT_EQ(rt.quietFor(), 0) << "a change between frames counts as the next one's";
    frames(1);
    EXPECT_EQ(rt.quietFor(), 0);
    frames(1);
    EXPECT_EQ(rt.quietFor(), kNever);
    n.setLocalPosition({1, 0, 0});
    frames(1);
    EXPECT_EQ(rt.quietFor(), 0);
    scene().destroy(n);
    frames(1);
    EXPECT_EQ(rt.quietFor(), 0);
    frames(1);
    EXPECT_EQ(rt.quietFor(), kNever);
}

TEST_F(QuietTest, AWaitMakesItQuietUntilItsDueTimeInRealSecondsAtTheTimeScale) {
    frames(1);
    const double start = scene().time();
    bool ran = false;
    scene().wait(1.0, [&] { ran = true; });
    EXPECT_EQ(scene().quietUntil(), start + 1.0);
    EXPECT_EQ(rt.quietFor(), 1.0);
    scene().setTimeScale(0.5);
    EXPECT_EQ(rt.quietFor(), 2.0) << "half speed: twice the real time";
    scene().setTimeScale(0);
    EXPECT_EQ(rt.quietFor(), kNever) << "paused game time never reaches the wait";
    scene().setTimeScale(1);

    // Stepped to the due time, the wait runs in the frame it was due, as it
    // would without any sleeping; a zero wait asked meanwhile is due now.
    frames(7);
    EXPECT_FALSE(ran);
    EXPECT_DOUBLE_EQ(rt.quietFor(), kFrame);
    frames(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(scene().quietUntil(), kNever);
    scene().wait(0, [] {});
    EXPECT_EQ(rt.quietFor(), 0);
}

TEST_F(QuietTest, AwakeHooksKeepItAwakeUnlessTheirWorkSaysNothingIsDue) {
    Probe& probe = scene().createNode("probe").addBehaviour<Probe>(j, Engine::Behaviour::kUpdate);
    Idler& idler = scene().createNode("idler").addBehaviour<Idler>();
    frames(2);
    EXPECT_EQ(rt.quietFor(), 0) << "a behaviour that cannot tell needs every frame";

    // A behaviour on an inactive node is not run, so it does not count.
    probe.node().setActive(false);
    frames(2);
    EXPECT_EQ(rt.quietFor(), kNever);
    EXPECT_EQ(idler.updates, 4) << "quiet does not stop the frames that are run";
    idler.busy = true;
    EXPECT_EQ(rt.quietFor(), 0);
    idler.busy = false;

    // An after-update hook counts the same.
    Probe& after = scene().createNode("after").addBehaviour<Probe>(j, Engine::Behaviour::kAfterUpdate);
    frames(2);
    EXPECT_EQ(rt.quietFor(), 0);
    scene().destroy(after.node());
    frames(2);
    EXPECT_EQ(rt.quietFor(), kNever);
}

TEST_F(QuietTest, ATweenKeepsItAwakeUntilItEndsAndTheFrameAfter) {
    Engine::Node& n = scene().createNode("n");
    frames(2);
    EXPECT_EQ(rt.quietFor(), kNever);
    Engine::ObjectTween::MoveTo(n, Hashtable{{"x", 3}, {"time", 0.5}});
    EXPECT_EQ(rt.quietFor(), 0) << "an awake tween runner, before its first frame";
    int awake = 0;
    while (rt.quietFor() == 0 && awake < 20) {
        frames(1);
        ++awake;
    }
    EXPECT_EQ(n.localPosition().x, 3);
    EXPECT_GE(awake, 5) << "0.5 s of tween at 1/8 s a frame, then one frame that moved nothing";
    EXPECT_EQ(rt.quietFor(), kNever);
}

TEST_F(QuietTest, InputQueuedOrAPointerHeldIsNotQuiet) {
    frames(1);
    ASSERT_EQ(rt.quietFor(), kNever);
    struct Case {
        const char* what;
        void (*queue)(Engine::Scene&);
    };
    const Case cases[] = {
        {"a pointer press queued",
         [](Engine::Scene& s) { s.queuePointer({Engine::PointerEvent::Kind::Press, {10, 10}}); }},
        {"a key queued", [](Engine::Scene& s) { s.queueKey({Engine::KeyEvent::Kind::Press, Engine::Key::Left, false}); }},
        {"text queued", [](Engine::Scene& s) { s.queueText("a"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.queue(scene());
        EXPECT_EQ(rt.quietFor(), 0);
        frames(1);
    }
    // The press is still held: its held hook runs every frame.
    EXPECT_TRUE(scene().pointerIsDown());
    frames(1);
    EXPECT_EQ(rt.quietFor(), 0);
    hb.release(10, 10);
    scene().releaseAllKeys();
    frames(1);
    EXPECT_EQ(rt.quietFor(), kNever);
}

TEST_F(QuietTest, ARequestInFlightOrBusyOutsideWorkKeepsThePace) {
    frames(1);
    ASSERT_EQ(rt.quietFor(), kNever);
    // Nothing listens on port 1: the request stays in flight until polled.
    const auto id = services.http.download("http://127.0.0.1:1/", {}, [](const Engine::HttpBytesResult&) {});
    ASSERT_GT(services.http.pending(), 0u);
    EXPECT_EQ(rt.quietFor(), 0);
    services.http.cancel(id);
    EXPECT_EQ(rt.quietFor(), kNever);

    bool busy = true;
    rt.setOutsideWork([&] { return busy; });
    EXPECT_EQ(rt.quietFor(), 0);
    busy = false;
    EXPECT_EQ(rt.quietFor(), kNever);
}

}  // namespace
