// The display tween engine on a bare scene with sprites: frames of 1/8 s
// (exact in binary), so a 0.5 s tween applies 0, 1/4, 1/2, 3/4 in frames 1
// to 4 and completes in frame 5.
#include "tween/uTween.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.hpp"
#include "tests/tween/LogRecorder.hpp"
#include "display/Sprite.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Uuid.hpp"

namespace {

using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::Point;

constexpr double kFrame = 0.125;

// Expected positions come from the engine's own easing functions, so the tests using this check
// when a fraction is applied and between which ends, not the shape of the curve. v is the fraction
// of the time that has passed, 0 to 1.
float curve(TweenEaseType t, float s, float e, float v) { return TweenEasing::function(t)(s, e, v); }

// A sprite that records the named messages it receives.
class Receiver final : public Sprite {
public:
    using Sprite::Sprite;
    // One received message. The tween count is taken inside the handler, since it may differ by
    // the time the test looks.
    struct Call {
        std::string name;
        Value arg;
        int registered;  // uTween::Count() when the call came
    };
    std::vector<Call> calls;
    void Started(const Value& v) { calls.push_back({"Started", v, uTween::Count()}); }
    void Done(const Value& v) { calls.push_back({"Done", v, uTween::Count()}); }
    int count(std::string_view name) const {
        int n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
    // The names listed here are what the tests pass as "onstart" and "oncomplete". The table is
    // built once and shared by all receivers, and it is chained to Sprite's own table so that the
    // base messages stay reachable.
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {
            Engine::message<&Receiver::Started>("Started"),
            Engine::message<&Receiver::Done>("Done"),
        };
        static const Engine::MessageTable table{entries, Sprite::messages()};
        return &table;
    }
};

// The list of tweens is static and outlives a test, so it is emptied on both sides of each one.
// The destructor's body runs before the members are destroyed, so the list is cleared while the
// scene and its sprites still exist.
class uTweenTest : public ::testing::Test {
protected:
    uTweenTest() {
        uTween::tweens.clear();
    }
    ~uTweenTest() override { uTween::tweens.clear(); }

    // The scene owns the sprite; the reference is good for as long as its node lives.
    Receiver& make(const char* name, float x = 0, float y = 0) {
        Receiver& r = scene.createNode(name).addBehaviour<Receiver>();
        r.SetFlashPostion(x, y);
        return r;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(kFrame);
    }
    bool logged(LogLevel level, std::string_view text) const { return recorder_.has(level, text); }
    // Counts the tween behaviours attached to the sprite's node. The cast gives null for other
    // behaviours, such as the receiver itself.
    static int runnersOn(const Sprite& s) {
        int n = 0;
        for (const auto& b : s.node().behaviours()) n += dynamic_cast<const uTween*>(b.get()) != nullptr;
        return n;
    }

    Engine::Scene scene;

private:
    LogRecorder recorder_;

protected:
    // Bound to a member of recorder_, so it must stay declared below it: members are initialised
    // in the order of their declaration.
    std::vector<std::pair<LogLevel, std::string>>& log = recorder_.lines;
};

// --- the argument table ----------------------------------------------------------

TEST_F(uTweenTest, HashAndModifyArgsNormaliseKeysAndNumbers) {
    // Three arguments leave a key without a value: the result is a null table and an error line.
    EXPECT_EQ(uTween::Hash({"time", 1, "x"}), nullptr);
    EXPECT_TRUE(logged(LogLevel::Error, "Tween Error: Hash requires an even number of arguments!"));

    HashtableRef given = uTween::Hash({"easeType", "easeOutBack", "Time", 3, "X", 2.5, "ScaleX", 2, "isChild", true});
    ASSERT_TRUE(given);
    HashtableRef table = uTween::ModifyArgs(*given);
    // The caller's own table now holds floats, under its own keys.
    EXPECT_TRUE(given->Find("Time")->is(Value::Kind::Float));
    EXPECT_TRUE(given->Find("X")->is(Value::Kind::Float));
    std::vector<std::string> keys;
    for (const auto& e : table->entries()) keys.push_back(e.first);
    // Keys come out in lower case and in the order they were given.
    EXPECT_EQ(keys, (std::vector<std::string>{"easetype", "time", "x", "scalex", "ischild"}));
    EXPECT_TRUE(table->Find("time")->is(Value::Kind::Float));
    EXPECT_EQ(table->Find("time")->asFloat(), 3.0f);
    EXPECT_TRUE(table->Find("ischild")->asBool());

    // Both keys become "time" in lower case. The first one wins, so the value is 1, and the clash
    // is logged as a warning.
    Hashtable twice{{"time", 1}, {"TIME", 2}};
    EXPECT_EQ(uTween::ModifyArgs(twice)->Find("time")->asFloat(), 1.0f);
    EXPECT_EQ(log.back().first, LogLevel::Warning);
}

// The filter is held against type and method joined, ignoring case. "move" and "by" make "moveby",
// which starts with "move" but not with "moveto". "movetoo" is longer than "moveto" and fails,
// while an empty filter matches everything.
TEST_F(uTweenTest, TypeFilterComparesThePrefixOfTypeAndMethod) {
    struct Case {
        const char* type;
        const char* method;
        const char* filter;
        bool matches;
    };
    const Case cases[] = {
        {"move", "to", "move", true},      {"move", "by", "move", true},    {"move", "add", "MOVE", true},
        {"move", "to", "moveto", true},    {"move", "by", "moveto", false}, {"scale", "to", "scale", true},
        {"scale", "to", "move", false},    {"move", "to", "", true},        {"move", "to", "movetoo", false},
        {"move", "add", "moveadd", true},  {"move", "to", "mo", true},      {"move", "to", "MoveTo", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TweenArgs::TypeMatches(c.type, c.method, c.filter), c.matches)
            << c.type << "/" << c.method << " vs " << c.filter;
    }
}

TEST_F(uTweenTest, LoopAndEaseTypesAreReadFromValuesOrNames) {
    struct Case {
        Value given;
        int loop;  // expected value, or -1 for the warning and none
        int ease;  // expected value, or -1 for the warning and easeOutExpo
    };
    // Each value is read once as a loop type and once as an ease type, so most rows are good for
    // one and bad for the other. 21 is an ease type but no loop type; the text "1" is read as a
    // number by both; 1.5 and true suit neither.
    const Case cases[] = {
        {Value("pingPong"), 2, -1},   {Value("PINGPONG"), 2, -1},  {Value("loop"), 1, -1},
        {Value("none"), 0, -1},       {Value("easeOutBack"), -1, 27}, {Value("easeoutback"), -1, 27},
        {Value("easeOutIn"), -1, -1}, {Value(2.0f), 2, 2},          {Value(21), -1, 21},
        {Value("1"), 1, 1},           {Value(1.5f), -1, -1},        {Value(true), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.is(Value::Kind::Text) ? c.given.asText() : std::string(Value::kindName(c.given.kind())));
        // Cleared before each reading, or a warning from the previous one would be taken for this
        // one.
        log.clear();
        // A rejected value and a proper "none" both give 0; the warning checked next is what tells
        // them apart.
        EXPECT_EQ(static_cast<int>(TweenArgs::ReadLoopType(&c.given)), c.loop < 0 ? 0 : c.loop);
        EXPECT_EQ(logged(LogLevel::Warning, "uTween: Unsupported loopType supplied! Default will be used."), c.loop < 0);
        log.clear();
        EXPECT_EQ(TweenArgs::ReadEaseType(&c.given, TweenEaseType::easeOutExpo),
                  c.ease < 0 ? TweenEaseType::easeOutExpo : static_cast<TweenEaseType>(c.ease));
        EXPECT_EQ(logged(LogLevel::Warning, "uTween: Unsupported easeType supplied! Default will be used."), c.ease < 0);
    }
    // A null pointer stands for a key that was not given: loops fall back to none, easing to the
    // default passed in.
    EXPECT_EQ(TweenArgs::ReadLoopType(nullptr), TweenLoopType::none);
    EXPECT_EQ(TweenArgs::ReadEaseType(nullptr, TweenEaseType::linear), TweenEaseType::linear);
}

TEST_F(uTweenTest, LaunchFillsIdAndTargetAndRegistersNewestFirst) {
    Receiver& a = make("a");
    uTween::MoveTo(&a, Point(10, 0), 1);
    uTween::ScaleTo(&a, uTween::Hash({"scale", 2}));
    ASSERT_EQ(uTween::Count(), 2);
    // The scale tween was launched second and stands at index 0.
    EXPECT_EQ(uTween::tweens[0]->Find("type")->asText(), "scale");
    EXPECT_EQ(uTween::tweens[1]->Find("type")->asText(), "move");
    EXPECT_TRUE(Engine::isUuidText(uTween::tweens[0]->Find("id")->asText()));
    EXPECT_NE(uTween::tweens[0]->Find("id")->asText(), uTween::tweens[1]->Find("id")->asText());
    EXPECT_EQ(uTween::tweens[0]->Find("target")->asObject<Receiver>(), &a);

    // Neither a null object nor a null table may register anything, so the count stays at the two
    // from above.
    uTween::MoveTo(nullptr, Point(1, 1), 1);
    uTween::MoveTo(&a, HashtableRef());
    EXPECT_TRUE(logged(LogLevel::Message, "uTween error=========only use in DisplayObject"));
    EXPECT_EQ(uTween::Count(), 2);
}

// --- timing ------------------------------------------------------------------------

TEST_F(uTweenTest, TimeAndEaseTypeShapeTheRun) {
    struct Case {
        const char* what;
        HashtableRef args;
        int framesToEnd;  // frame in which "oncomplete" comes
        int probeFrame;
        float probeX;  // x after probeFrame
        bool warns;
    };
    // Frame 1 applies 0, so a tween of n steps completes in frame n + 1. Time 3 is 3 / 0.125 = 24
    // steps: frame 12 applies 11/24 and frame 25 completes. With speed 200 over a distance of 100
    // the time is 0.5 s, so frame 3 applies one half, x = 50.
    const Case cases[] = {
        {"integer time 3 runs 3 s", uTween::Hash({"x", 100, "time", 3, "easetype", "linear"}), 25, 12, 100 * 11 / 24.0f,
         false},
        {"easeOutBack by name", uTween::Hash({"x", 100, "time", 0.5, "easeType", "easeOutBack"}), 5, 3,
         curve(TweenEaseType::easeOutBack, 0, 100, 0.5f), false},
        {"\"none\" falls back to easeOutExpo", uTween::Hash({"x", 100, "time", 0.5, "easetype", "none"}), 5, 3,
         curve(TweenEaseType::easeOutExpo, 0, 100, 0.5f), true},
        {"time 0: start value, then the end", uTween::Hash({"x", 100, "time", 0}), 2, 1, 0, false},
        {"no position: runs its time in place", uTween::Hash({"time", 0.5}), 5, 3, 0, false},
        {"speed sets the time", uTween::Hash({"x", 100, "speed", 200, "easetype", "linear"}), 5, 3, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Receiver& r = make(c.what);
        c.args->Set("oncomplete", "Done");
        uTween::MoveTo(&r, c.args);
        EXPECT_EQ(logged(LogLevel::Warning, "uTween: Unsupported easeType supplied! Default will be used."), c.warns);
        frames(c.probeFrame);
        EXPECT_FLOAT_EQ(r.x(), c.probeX);
        // Goes to the frame just before the end. For time 3 that is 25 - 1 - 12 = 12 more frames,
        // for time 0 it is none.
        frames(c.framesToEnd - 1 - c.probeFrame);
        EXPECT_EQ(r.count("Done"), 0);
        frames(1);
        EXPECT_EQ(r.count("Done"), 1);
        // Compared exactly: completion sets the target value itself rather than the last point of
        // the curve.
        EXPECT_EQ(r.x(), c.args->ContainsKey("x") ? 100.0f : 0.0f);
        EXPECT_EQ(r.y(), 0.0f);
        frames(2);
        EXPECT_EQ(r.count("Done"), 1);
        EXPECT_EQ(uTween::Count(&r), 0);
    }
    EXPECT_EQ(uTween::Count(), 0);
}

TEST_F(uTweenTest, MoveByStopsShortWhereMoveToAndScaleToArrive) {
    Receiver& by = make("by", 10, 20);
    Receiver& to = make("to", 10, 20);
    Receiver& scale = make("scale");
    uTween::MoveBy(&by, Point(100, -40), 0.5f);
    uTween::MoveTo(&to, Point(110, -20), 0.5f);
    uTween::ScaleTo(&scale, Point(2, 3), 0.5f);
    frames(6);
    // MoveBy ends on the default curve's own last value. easeOutExpo reaches 1 - 2^-10 of the way,
    // so x is 10 + 100 * 1023/1024, which is 100/1024 short of 110. The other two are set to their
    // exact targets.
    EXPECT_FLOAT_EQ(by.x(), 110 - 100 / 1024.0f);
    EXPECT_FLOAT_EQ(by.y(), -20 + 40 / 1024.0f);
    EXPECT_EQ(to.x(), 110.0f);
    EXPECT_EQ(to.y(), -20.0f);
    EXPECT_EQ(scale.scaleX(), 2.0f);
    EXPECT_EQ(scale.scaleY(), 3.0f);
    EXPECT_EQ(uTween::Count(), 0);
}

TEST_F(uTweenTest, ScaleKeysPerAxisAndIgnoreTimeScale) {
    Receiver& r = make("r");
    Receiver& real = make("real");
    scene.setTimeScale(0.5);
    uTween::ScaleTo(&r, uTween::Hash({"scaleX", 4, "time", 0.5}));
    uTween::MoveTo(&real, uTween::Hash({"x", 8, "time", 0.5, "ignoretimescale", true}));
    frames(5);
    EXPECT_EQ(real.x(), 8.0f);       // real time: done in five frames
    EXPECT_NE(r.scaleX(), 4.0f);     // game time runs at half speed
    // At half speed a frame is worth 0.0625 s, so 0.5 s takes 8 steps and completes in frame 9,
    // which is 5 + 4.
    frames(4);
    EXPECT_EQ(r.scaleX(), 4.0f);
    EXPECT_EQ(r.scaleY(), 1.0f);
}

TEST_F(uTweenTest, MoveFromJumpsAtOnceAndSlidesBackAfterItsDelay) {
    Receiver& r = make("r", 50, 60);
    uTween::MoveFrom(&r, uTween::Hash({"x", 300, "time", 0.5, "delay", 0.25, "oncomplete", "Done"}));
    // Already there before any frame has run. The y key was not given, so y keeps its 60.
    EXPECT_EQ(r.x(), 300.0f);
    EXPECT_EQ(r.y(), 60.0f);
    // The wait begins at the first frame step and ends in frame 3; frame 4
    // applies 0.
    frames(4);
    EXPECT_EQ(r.x(), 300.0f);
    frames(1);
    EXPECT_LT(r.x(), 300.0f);
    // Frame 5 applied 1/4; frames 6 and 7 apply 1/2 and 3/4, and frame 8 completes at the x held
    // before the launch.
    frames(3);
    EXPECT_EQ(r.x(), 50.0f);
    EXPECT_EQ(r.count("Done"), 1);
}

TEST_F(uTweenTest, PingPongRunsForthAndBackWithCallbacksAtEachLeg) {
    Receiver& r = make("r");
    uTween::MoveTo(&r, uTween::Hash({"x", 100, "time", 0.5, "easetype", "linear", "looptype", "pingPong", "onstart",
                                     "Started", "oncomplete", "Done", "oncompleteparams", 7}));
    frames(5);
    EXPECT_EQ(r.x(), 100.0f);
    // The leg back takes five frames as well: frame 6 applies 0 and stays at 100, frame 7 gives
    // 75, frame 8 gives 50, and frame 10 completes at 0.
    frames(3);
    EXPECT_FLOAT_EQ(r.x(), 50.0f);
    frames(2);
    EXPECT_EQ(r.x(), 0.0f);
    // A restart starts again before the leg's completion is announced.
    std::vector<std::string> names;
    for (const auto& c : r.calls) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Started", "Started", "Done", "Started", "Done"}));
    EXPECT_EQ(r.calls[2].arg.asFloat(), 7.0f);
    frames(20);
    // 5 + 3 + 2 + 20 = 30 frames at five to a leg make six completions, and the tween is still
    // registered.
    EXPECT_EQ(r.count("Done"), 6);
    EXPECT_EQ(uTween::Count(), 1);
}

TEST_F(uTweenTest, LoopSnapsBackToTheStart) {
    Receiver& r = make("r", 10, 0);
    uTween::MoveTo(&r, uTween::Hash({"x", 100, "time", 0.5, "looptype", "loop", "delay", 0.125, "oncomplete", "Done"}));
    frames(7);  // wait in frames 1-2, steps in 3-6, completion in 7
    EXPECT_EQ(r.count("Done"), 1);
    // The jump back to the start happens in the completing frame, so 100 is not seen after it.
    EXPECT_EQ(r.x(), 10.0f);
    frames(2);  // the restart waits its delay again
    EXPECT_EQ(r.x(), 10.0f);
    // Frame 14: every pass takes seven frames, its wait included.
    frames(5);
    EXPECT_EQ(r.count("Done"), 2);
}

// --- conflicts, stops, counts ---------------------------------------------------------

TEST_F(uTweenTest, ConflictCheckDropsIdenticalNewcomersAndReplacesChangedOnes) {
    Receiver& r = make("r");
    uTween::MoveTo(&r, uTween::Hash({"x", 100, "time", 1, "oncomplete", "Done"}));
    frames(2);
    // Same type, method and values as the running tween: the newcomer is dropped when it comes to
    // start, and the first one goes on.
    uTween::MoveTo(&r, uTween::Hash({"x", 100, "time", 1, "oncomplete", "Done"}));
    frames(1);
    EXPECT_EQ(uTween::Count(&r), 1);
    EXPECT_EQ(uTween::Count(), 1);

    // A different x makes it a change, so this one takes over from the running tween.
    uTween::MoveTo(&r, uTween::Hash({"x", 200, "time", 1, "oncomplete", "Done"}));
    const float before = r.x();
    frames(1);  // the old one steps, then the newcomer starts where it stands and applies 0
    const float halfWay = r.x();
    EXPECT_GT(halfWay, before);
    EXPECT_EQ(uTween::Count(&r), 1);
    frames(1);
    EXPECT_FLOAT_EQ(r.x(), curve(TweenEaseType::easeOutExpo, halfWay, 200, 0.125f));
    // The newcomer needs nine frames for its 1 s and has had two, so these eight include one to
    // spare. "Done" comes once: the replaced tween ends without announcing completion.
    frames(8);
    EXPECT_EQ(r.x(), 200.0f);
    EXPECT_EQ(r.count("Done"), 1);

    // Another method of the same type runs beside it.
    uTween::MoveTo(&r, Point(0, 0), 1);
    uTween::MoveBy(&r, Point(0, 50), 1);
    frames(2);
    EXPECT_EQ(uTween::Count(&r), 2);
    EXPECT_EQ(uTween::Count(&r, "moveby"), 1);
}

TEST_F(uTweenTest, StopByTypeReachesEveryObjectAndLeavesThemWhereTheyAre) {
    Receiver& a = make("a");
    Receiver& b = make("b");
    uTween::MoveTo(&a, Point(100, 0), 1);
    uTween::MoveAdd(&b, Point(0, 100), 1);
    uTween::ScaleTo(&b, Point(2, 2), 0.5f);
    uTween::MoveTo(&b, uTween::Hash({"x", 50, "time", 1, "name", "slide"}));
    // Both MoveTo calls and the MoveAdd count as "move"; the scale tween does not.
    EXPECT_EQ(uTween::Count("move"), 3);
    EXPECT_EQ(uTween::Count("moveto"), 2);
    EXPECT_EQ(uTween::Count("movetoo"), 0);  // longer than "move" + "to"
    EXPECT_EQ(uTween::Count(&b, "scale"), 1);
    frames(2);
    uTween::Stop("movetoX");  // matches nothing
    EXPECT_EQ(uTween::Count(), 4);
    uTween::StopByName("slide");
    EXPECT_EQ(uTween::Count(&b, "moveto"), 0);
    const float ax = a.x(), by = b.y();
    uTween::Stop("move");
    EXPECT_EQ(uTween::Count("move"), 0);
    EXPECT_EQ(uTween::Count(), 1);
    // With the two frames before, this passes frame 5, where the 0.5 s scale tween completes. The
    // stopped sprites must not have moved meanwhile.
    frames(5);
    EXPECT_EQ(a.x(), ax);
    EXPECT_EQ(b.y(), by);
    EXPECT_EQ(b.scaleX(), 2.0f);
    uTween::MoveTo(&a, Point(0, 0), 1);
    uTween::Stop();
    EXPECT_EQ(uTween::Count(), 0);
    EXPECT_EQ(uTween::Count(&a), 0);
}

TEST_F(uTweenTest, CompletionCallbackNoLongerCountsItsTween) {
    Receiver& r = make("r");
    Receiver& other = make("other");
    uTween::MoveTo(&other, Point(5, 5), 10);
    uTween::MoveTo(&r, uTween::Hash({"x", 10, "time", 0.25, "oncomplete", "Done", "oncompletetarget",
                                     Value(static_cast<const Object*>(&other))}));
    // 0.25 s is two steps, so completion comes in frame 3.
    frames(3);
    ASSERT_EQ(other.count("Done"), 1);
    // The one still registered is the ten-second tween of the other sprite; the finished one left
    // the list before its callback was sent.
    EXPECT_EQ(other.calls[0].registered, 1);
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(uTweenTest, PauseAndResumeKeepWhatIsLeftOfADelay) {
    Receiver& r = make("r");
    Receiver& s = make("s");
    uTween::MoveTo(&r, uTween::Hash({"x", 100, "time", 0.5, "delay", 0.5, "easetype", "linear"}));
    uTween::ScaleTo(&s, Point(3, 3), 0.5f);
    frames(2);  // 0.125 s of the wait gone
    uTween::Pause("move");
    // 1.25 s, longer than the whole wait and slide together, so a tween that was not really paused
    // would have arrived.
    frames(10);
    EXPECT_EQ(r.x(), 0.0f);
    EXPECT_EQ(s.scaleX(), 3.0f);  // not paused: other type
    uTween::Resume();
    frames(3);  // 0.375 s left: ends in the third frame
    EXPECT_EQ(r.x(), 0.0f);
    frames(2);  // applies 0, then 1/4
    EXPECT_FLOAT_EQ(r.x(), 25.0f);
    uTween::Pause(&r);
    frames(4);
    EXPECT_FLOAT_EQ(r.x(), 25.0f);
    uTween::Resume(&r, "move");
    // Picks up after the 1/4 already applied: 1/2, 3/4, then completion. The four paused frames do
    // not count.
    frames(3);
    EXPECT_EQ(r.x(), 100.0f);
}

// --- lifetime and bad input -------------------------------------------------------

TEST_F(uTweenTest, RunnersDieWithTheirObjectAndAreReusedOtherwise) {
    Receiver& r = make("r");
    for (int i = 0; i < 10; ++i) {
        // With time 0 a tween completes in its second frame, so each one is over before the next
        // is launched and its runner can be used again. Ten launches must not leave ten runners on
        // the node.
        uTween::MoveTo(&r, Point(static_cast<float>(i), 0), 0);
        frames(3);
    }
    EXPECT_EQ(r.x(), 9.0f);
    EXPECT_LE(runnersOn(r), 2);

    uTween::MoveTo(&r, Point(50, 0), 1);
    uTween::ScaleTo(&r, Point(2, 2), 1);
    frames(1);
    // Disposed in the middle of two tweens; one frame later neither may be left in the list.
    r.Dispose();
    frames(1);
    EXPECT_EQ(uTween::Count(), 0);
}

TEST_F(uTweenTest, ACallbackNameThatIsNotTextEndsTheTween) {
    Receiver& r = make("r");
    // The number 5 is no method name. The error ends the tween at its start, so x never moves and
    // "Done" does not come either.
    uTween::MoveTo(&r, uTween::Hash({"x", 10, "time", 0.25, "onstart", 5, "oncomplete", "Done"}));
    frames(4);
    EXPECT_TRUE(logged(LogLevel::Error, "uTween Error: Callback method references must be passed as a String!"));
    EXPECT_EQ(uTween::Count(), 0);
    EXPECT_EQ(r.x(), 0.0f);
    EXPECT_TRUE(r.calls.empty());

    // "ischild" silences every callback; an unknown method is ignored.
    uTween::MoveTo(&r, uTween::Hash({"x", 10, "time", 0, "oncomplete", "Done", "ischild", 0}));
    uTween::ScaleTo(&r, uTween::Hash({"scale", 2, "time", 0, "oncomplete", "NoSuchMethod"}));
    frames(3);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(r.x(), 10.0f);
}

}  // namespace
