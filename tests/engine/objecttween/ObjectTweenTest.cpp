// Engine-object tweens on a bare scene: frames of 1/8 s (exact in binary),
// so a 0.5 s tween applies 0, 1/4, 1/2, 3/4 in frames 1 to 4 and completes
// in frame 5.
#include "engine/objecttween/ObjectTween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "tests/tween/LogRecorder.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/objecttween/TweenEasing.hpp"

namespace {

using Engine::Node;
using Engine::ObjectTween;
using Engine::Vec3;
using Tavolin::Core::Utils::LogLevel;

constexpr double kFrame = 0.125;

// One record per callback that reached the receiver, in order of arrival. countThen is -1 when no
// node is watched, and also for StopAll, which does not measure it.
struct Call {
    std::string name;
    Value arg;
    int countThen;  // tweens left on the watched node when the call came
};

// Stands in for game code that listens to tweens. A tween names its handler by string, and
// messages() maps that string to the method, so a handler missing from the table cannot be reached
// by name.
class Receiver final : public Engine::Behaviour {
public:
    using Behaviour::Behaviour;
    std::vector<Call> calls;
    Node* watched = nullptr;
    HashtableRef next;  // launched on `watched` from Chain

    // The argument is kept so that a test can tell by its oncompleteparams which tween finished.
    void Done(const Value& v) { calls.push_back({"Done", v, watched ? ObjectTween::Count(*watched) : -1}); }
    // Records the count before launching, so countThen shows the node as the callback found it,
    // without the follow-up tween.
    void Chain() {
        calls.push_back({"Chain", Value(), watched ? ObjectTween::Count(*watched) : -1});
        if (watched && next) ObjectTween::ScaleTo(*watched, next);
    }
    // Called from a tween's own update step, so Stop also has to cope with ending the tween that
    // is running at that moment.
    void StopAll() {
        calls.push_back({"StopAll", Value(), -1});
        if (watched) ObjectTween::Stop(*watched);
    }
    const Engine::MessageTable* messages() const override {
        // Both tables are static because the caller receives a bare pointer to them, which must
        // stay valid after this method returns.
        static const Engine::MessageEntry entries[] = {
            Engine::message<&Receiver::Done>("Done"),
            Engine::message<&Receiver::Chain>("Chain"),
            Engine::message<&Receiver::StopAll>("StopAll"),
        };
        static const Engine::MessageTable table{entries, nullptr};
        return &table;
    }
};

// Members are initialised in the order they are declared: the nodes and the receiver are built
// from the scene, so the scene has to come first. The receiver sits on a node of its own, apart
// from the tweened one.
class ObjectTweenTest : public ::testing::Test {
protected:
    
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
    bool logged(LogLevel level, std::string_view text) const { return recorder_.has(level, text); }

    Engine::Scene scene;
    Node& node = scene.createNode("ball");
    Node& owner = scene.createNode("graphic");
    Receiver& receiver = owner.addBehaviour<Receiver>();

private:
    LogRecorder recorder_;

protected:
    // Binds to a member of recorder_ and therefore has to be declared after it, which is why a
    // second protected section follows the private one.
    std::vector<std::pair<LogLevel, std::string>>& log = recorder_.lines;
};

// Gives the expected value straight from the curve: expo(1, 3, 0.5) is 1 + 2 * (1 - 1/32) =
// 2.9375.
float expo(float s, float e, float v) { return TweenEasing::function(TweenEaseType::easeOutExpo)(s, e, v); }
float back(float s, float e, float v) { return TweenEasing::function(TweenEaseType::easeOutBack)(s, e, v); }

// Runs each case through the same five frames on the same node. A case must leave no tween behind,
// or the next one would meet a conflict; the closing count of 0 checks that.
TEST_F(ObjectTweenTest, EachKindRunsItsFramesAndEndsExactlyAtItsEndValue) {
    struct Case {
        const char* what;
        void (*launch)(Node&, const Hashtable&);
        Hashtable args;
        Vec3 start;    // the node's scale or position before the call
        Vec3 first;    // what frame 1 shows
        Vec3 half;     // what frame 3 shows (percentage 1/2)
        Vec3 end;
        bool position;
    };
    const float b = back(0, 1, 0.5f);
    const float e = expo(1, 3, 0.5f);
    // The tables also vary key case ("TIME", "easetype"), curve name case and number type (int,
    // float, double), all of which have to be accepted.
    const Case cases[] = {
        {"scale-to, easeOutBack, float for every axis", &ObjectTween::ScaleTo,
         Hashtable{{"scale", 1}, {"time", 0.5}, {"easeType", "easeOutBack"}}, {0, 0, 0}, {0, 0, 0}, {b, b, b}, {1, 1, 1},
         false},
        {"scale-from: jumps now, back to the scale it had", &ObjectTween::ScaleFrom,
         Hashtable{{"scale", 0}, {"TIME", 0.5f}, {"easetype", "easeoutback"}}, {1, 1, 1}, {0, 0, 0}, {b, b, b},
         {1, 1, 1}, false},
        {"scale-to a Point keeps z; default curve", &ObjectTween::ScaleTo,
         Hashtable{{"scale", makePoint(3, 3)}, {"time", 0.5}}, {1, 1, 1}, {1, 1, 1}, {e, e, 1}, {3, 3, 1}, false},
        {"move-to x only, engine units", &ObjectTween::MoveTo, Hashtable{{"x", 3}, {"time", 0.5}}, {1, 2, -1},
         {1, 2, -1}, {e, 2, -1}, {3, 2, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.position) {
            node.setLocalPosition(c.start);
        } else {
            node.setLocalScale(c.start);
        }
        // Reads the property the case animates afresh at each call, so the checks below serve
        // scale and position alike.
        auto now = [&] { return c.position ? node.localPosition() : node.localScale(); };
        // The case is const, so the completion keys go into a copy.
        Hashtable args = c.args;
        args.Set("oncomplete", "Done");
        args.Set("oncompletetarget", Value(&owner));
        args.Set("oncompleteparams", "p");
        receiver.calls.clear();
        c.launch(node, args);
        // The tween counts as soon as it is launched, before any frame has run.
        EXPECT_EQ(ObjectTween::Count(node), 1);
        frames(1);
        EXPECT_FLOAT_EQ(now().x, c.first.x);
        // Frames 2 and 3 apply 1/4 and 1/2, so the node is now at the halfway value.
        frames(2);
        EXPECT_FLOAT_EQ(now().x, c.half.x);
        EXPECT_FLOAT_EQ(now().y, c.half.y);
        EXPECT_FLOAT_EQ(now().z, c.half.z);
        // Frame 4 applies 3/4; completion must not be reported yet.
        frames(1);
        EXPECT_TRUE(receiver.calls.empty());
        frames(1);
        // Compared exactly, because the end value itself has to be set and not the curve's last
        // result: the default curve at 1 gives 3 - 2/1024, about 2.998, for the Point case.
        EXPECT_EQ(now(), c.end);
        ASSERT_EQ(receiver.calls.size(), 1u);
        EXPECT_EQ(receiver.calls[0].arg.asText(), "p");
        // Further frames must neither repeat the callback nor bring the tween back.
        frames(3);
        EXPECT_EQ(receiver.calls.size(), 1u);
        EXPECT_EQ(ObjectTween::Count(node), 0);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ObjectTweenTest, UnknownEaseNameQuietlyUsesTheDefaultCurve) {
    node.setLocalScale({1, 1, 1});
    ObjectTween::ScaleTo(node, Hashtable{{"scale", 0}, {"time", 0.5}, {"easeType", "easeOutIn"},
                                         {"oncomplete", "Done"}, {"oncompletetarget", Value(&owner)}});
    EXPECT_FALSE(logged(LogLevel::Warning, "uTween: Unsupported easeType supplied! Default will be used."));
    frames(3);
    // The default curve is recognised by its value: 1 - 31/32 = 0.03125 at the halfway point,
    // where a linear tween would show 0.5.
    EXPECT_FLOAT_EQ(node.localScale().x, expo(1, 0, 0.5f));
    frames(2);
    EXPECT_EQ(node.localScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(receiver.calls.size(), 1u);
}

// Three renderers start at different alphas, two of them under different colour names. With a
// linear curve each must show half of its own start in frame 3: 1 to 0.5, 0.5 to 0.25 and 0.8 to
// 0.4.
TEST_F(ObjectTweenTest, FadeToTakesEveryRendererOfTheSubtreeFromItsOwnAlpha) {
    Node& child = scene.createNode("child", &node);
    Node& grandchild = scene.createNode("grandchild", &child);
    node.addRenderer();
    child.addRenderer().material().declareColor("_TintColor", Engine::Color::white(0.5f));
    grandchild.addRenderer().material().declareColor("_Color", Engine::Color::white(0.8f));
    ObjectTween::FadeTo(node, Hashtable{{"alpha", 0}, {"time", 0.5}, {"easetype", "linear"}});
    frames(3);
    EXPECT_FLOAT_EQ(node.renderer()->material().tint().a, 0.5f);
    EXPECT_FLOAT_EQ(child.renderer()->material().color("_TintColor").a, 0.25f);
    EXPECT_FLOAT_EQ(grandchild.renderer()->material().color("_Color").a, 0.4f);
    frames(2);
    for (Node* n : {&node, &child, &grandchild}) EXPECT_EQ(n->renderer()->material().tint().a, 0.0f);
}

TEST_F(ObjectTweenTest, ShakeStaysWithinItsAmountAndEndsWhereItBegan) {
    node.setLocalScale({1, 1, 1});
    ObjectTween::ShakeScale(node, Hashtable{{"amount", makePoint(0.2f, 0.2f)}, {"time", 0.5},
                                            {"oncomplete", "Done"}, {"oncompletetarget", Value(&owner)}});
    // A node that never moved would pass the range checks too, so at least one frame has to show a
    // change on x or y.
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        frames(1);
        const Vec3 s = node.localScale();
        EXPECT_LE(std::fabs(s.x - 1), 0.2f);
        EXPECT_LE(std::fabs(s.y - 1), 0.2f);
        EXPECT_EQ(s.z, 1.0f);  // no amount on the third axis
        moved = moved || s.x != 1 || s.y != 1;
    }
    EXPECT_TRUE(moved);
    // Frame 5 completes the shake and must restore the start exactly, with no offset left over.
    frames(1);
    EXPECT_EQ(node.localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(receiver.calls.size(), 1u);
}

TEST_F(ObjectTweenTest, DelayHoldsTheStartButScaleFromJumpsAtOnce) {
    node.setLocalScale({2, 2, 2});
    ObjectTween::ScaleFrom(node, Hashtable{{"scale", 0}, {"time", 0.5}, {"delay", 0.25}, {"easetype", "linear"}});
    EXPECT_EQ(node.localScale(), (Vec3{0, 0, 0}));
    // The wait begins at the first frame step (frame 1) and ends in frame 3;
    // frame 4 applies 0, frame 6 one half, frame 8 the end.
    frames(4);
    EXPECT_EQ(node.localScale(), (Vec3{0, 0, 0}));
    frames(2);
    EXPECT_FLOAT_EQ(node.localScale().x, 1.0f);
    // Frame 7 applies 3/4, a scale of 1.5, so the end has not been reached early.
    frames(1);
    EXPECT_NE(node.localScale(), (Vec3{2, 2, 2}));
    frames(1);
    EXPECT_EQ(node.localScale(), (Vec3{2, 2, 2}));
}

TEST_F(ObjectTweenTest, ConflictsReplaceTheRunningTweenOrDropAnIdenticalNewcomer) {
    receiver.watched = &node;
    node.setLocalScale({0, 0, 0});
    const Hashtable grow{{"scale", 1}, {"time", 0.5}, {"oncomplete", "Done"}, {"oncompletetarget", Value(&owner)},
                         {"oncompleteparams", "grow"}};
    ObjectTween::ScaleTo(node, grow);
    // Lets the first tween get under way, so that the identical call below meets a running one.
    frames(2);
    ObjectTween::ScaleTo(node, grow);  // the same table: dropped when it starts
    frames(1);
    EXPECT_EQ(ObjectTween::Count(node), 1);

    // A changed copy: a different table is what makes the next call a replacement instead of a
    // duplicate.
    Hashtable burst = grow;
    burst.Set("scale", 0);
    burst.Set("oncompleteparams", "burst");
    ObjectTween::ScaleTo(node, burst);  // replaces the grow tween where it stands
    frames(1);
    // The grow tween had reached at least 31/32 in frame 3. A value above 0.5 shows that the
    // replacement starts from there and not from 0.
    const float from = node.localScale().x;
    EXPECT_GT(from, 0.5f);
    EXPECT_EQ(ObjectTween::Count(node), 1);
    frames(5);
    // Only the replacement reports; the tween it pushed out ends without its callback.
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].arg.asText(), "burst");
    EXPECT_EQ(node.localScale(), (Vec3{0, 0, 0}));

    // Different kinds run side by side.
    ObjectTween::ShakeScale(node, Hashtable{{"amount", 0.1}, {"time", 0.5}});
    ObjectTween::MoveTo(node, Hashtable{{"y", 1}, {"time", 0.5}});
    // Two frames are enough for both tweens to have started, which is when a conflict would have
    // removed one of them.
    frames(2);
    EXPECT_EQ(ObjectTween::Count(node), 2);
}

TEST_F(ObjectTweenTest, StopEndsEveryTweenOfTheNodeWithoutCallbacks) {
    Node& other = scene.createNode("other");
    const Hashtable args{{"scale", 3}, {"time", 0.5}, {"oncomplete", "Done"}, {"oncompletetarget", Value(&owner)}};
    ObjectTween::ScaleTo(node, args);
    ObjectTween::MoveTo(node, Hashtable{{"x", 1}, {"time", 0.5}});
    ObjectTween::ScaleTo(other, args);
    frames(2);
    // Taken just before Stop: the scale has to freeze here, neither jumping to the end nor going
    // back.
    const Vec3 left = node.localScale();
    ObjectTween::Stop(node);
    EXPECT_EQ(ObjectTween::Count(node), 0);
    // Long enough for the stopped tweens to have finished had they survived, and for the other
    // node's tween, seven frames in, to complete.
    frames(5);
    EXPECT_EQ(node.localScale(), left);
    EXPECT_EQ(other.localScale(), (Vec3{3, 3, 3}));
    EXPECT_EQ(receiver.calls.size(), 1u);  // only other's
}

TEST_F(ObjectTweenTest, CallbacksSeeTheTweenGoneAndMayStartOrStopTweens) {
    receiver.watched = &node;
    receiver.next = makeTable({{"scale", 2}, {"time", 0.25}, {"oncomplete", "Done"},
                               {"oncompletetarget", Value(&owner)}});
    node.setLocalScale({1, 1, 1});
    ObjectTween::ScaleTo(node, Hashtable{{"scale", 0}, {"time", 0.25}, {"oncomplete", "Chain"},
                                         {"oncompletetarget", Value(&owner)}});
    ObjectTween::MoveTo(node, Hashtable{{"x", 1}, {"time", 1}, {"onupdate", "StopAll"}, {"onupdatetarget", Value(&owner)},
                                        {"delay", 0.5}});
    frames(3);  // the scale tween completes in frame 3; the chained one starts after it
    ASSERT_GE(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.calls[0].name, "Chain");
    EXPECT_EQ(receiver.calls[0].countThen, 1);  // the waiting move; not the tween that completed
    EXPECT_EQ(ObjectTween::Count(node), 2);     // and now the chained one
    EXPECT_EQ(node.localScale(), (Vec3{0, 0, 0}));
    frames(1);
    EXPECT_FLOAT_EQ(node.localScale().x, 0.0f);
    // Frame 5 ends the move's wait; frame 6's first step calls StopAll,
    // which ends the chained scale-to too.
    frames(3);
    // The chained tween was due to complete in frame 6 as well: it applies 0 in frame 4 and 1/2 in
    // frame 5. Exactly two calls mean that the move stepped first and that the chained Done never
    // came.
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[1].name, "StopAll");
    EXPECT_EQ(ObjectTween::Count(node), 0);
}

TEST_F(ObjectTweenTest, BadInputIsLoggedAndSafe) {
    ObjectTween::ScaleTo(node, HashtableRef());
    EXPECT_TRUE(logged(LogLevel::Error, "ObjectTween: no argument table given; no tween started"));
    // A callback name that is not a string costs only the callback: the tween still runs and
    // leaves the node.
    ObjectTween::ScaleTo(node, Hashtable{{"scale", 2}, {"time", 0.25}, {"oncomplete", 7}});
    ObjectTween::MoveTo(node, Hashtable{{"x", 1}, {"time", 0.25}, {"looptype", "sometimes"}});
    // Checked before any frame runs, so the loop type is judged at launch. The count of 0 further
    // down shows that the default does not loop.
    EXPECT_TRUE(logged(LogLevel::Warning, "uTween: Unsupported loopType supplied! Default will be used."));
    frames(4);
    EXPECT_TRUE(logged(LogLevel::Error, "uTween Error: Callback method references must be passed as a String!"));
    EXPECT_EQ(ObjectTween::Count(node), 0);
    // A receiver that is gone, or has no such handler, ignores the message.
    Node& gone = scene.createNode("gone");
    ObjectTween::ScaleTo(node, Hashtable{{"scale", 1}, {"time", 0}, {"oncomplete", "Done"},
                                         {"oncompletetarget", Value(&gone)}});
    ObjectTween::MoveTo(node, Hashtable{{"x", 0}, {"time", 0}, {"oncomplete", "Nothing"}});
    // Destroyed before the first frame, so the target is already gone when the tween completes.
    scene.destroy(gone);
    frames(3);
    EXPECT_EQ(ObjectTween::Count(node), 0);
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(ObjectTweenTest, PingPongRunsBackAndForthUntilStopped) {
    node.setLocalPosition({0, 0, 0});
    ObjectTween::MoveTo(node, Hashtable{{"x", 1}, {"time", 0.5}, {"easetype", "linear"}, {"looptype", "pingPong"},
                                        {"oncomplete", "Done"}, {"oncompletetarget", Value(&owner)}});
    frames(5);
    EXPECT_EQ(node.localPosition().x, 1.0f);
    // The way back takes five frames as well, and oncomplete is sent at the end of each leg, so
    // two calls have come while the tween is still alive.
    frames(5);
    EXPECT_EQ(node.localPosition().x, 0.0f);
    EXPECT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(ObjectTween::Count(node), 1);
    ObjectTween::Stop(node);
    frames(2);
    EXPECT_EQ(ObjectTween::Count(node), 0);
}

}  // namespace
