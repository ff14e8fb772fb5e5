// Movie clips: sheet offsets, play / stop / complete, stop frames, frame
// scripts, self-disposal and the errors that are logged.
#include "display/MovieClip.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestScene.hpp"
#include "core/EventHandler.hpp"
#include "display/MovieClips.hpp"
#include "display/SpriteSheet.hpp"

namespace {

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::handler;
using WidgetTest::EventCounter;
using WidgetTest::LogLines;
using WidgetTest::TestScene;

// Receives frame scripts as named messages.
struct ScriptReceiver : Engine::Behaviour {
    using Behaviour::Behaviour;
    std::vector<std::string> calls;
    void OnHit() { calls.push_back("OnHit"); }
    void OnEnd() { calls.push_back("OnEnd"); }
    // Both tables are function-local statics: they are built on the first call and outlive it, so
    // the returned pointer stays valid and one table serves every receiver.
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {Engine::message<&ScriptReceiver::OnHit>("OnHit"),
                                                       Engine::message<&ScriptReceiver::OnEnd>("OnEnd")};
        static const Engine::MessageTable table{entries, nullptr};
        return &table;
    }
};

struct ClipFixture : ::testing::Test {
    TestScene t;
    Engine::Node& clipNode = t.node("clip");
    // Members are initialised in declaration order, so t, clipNode and clip must stay in this
    // order. The lambda adds the renderer before the clip; offset() later reads the texture window
    // from that renderer.
    MovieClip& clip = [this]() -> MovieClip& {
        clipNode.addRenderer();
        return clipNode.addBehaviour<MovieClip>();
    }();
    EventCounter completed;

    void SetUp() override {
        clip.addEventListener(MovieClip::MOVIE_COMPLETED, handler<&EventCounter::onEvent>(&completed));
    }
    // The frame shown after each of n frames.
    std::vector<int> run(int n) {
        // Each entry is read after its frame has run, so with n = 3 the list holds the state after
        // frames 1, 2 and 3, not the starting state.
        std::vector<int> shown;
        for (int i = 0; i < n; ++i) {
            t.frames(1);
            shown.push_back(clip.currentFrame());
        }
        return shown;
    }
    Engine::Vec2 offset() const { return clipNode.renderer()->material().mainTextureOffset(); }
};

// Sizes are rows, then columns, while scale and offset are x, then y. Frames count from 1: frame 6
// has index 5, so column 5 % 5 = 0 and row 5 / 5 = 1, which gives the offset (0 * 0.2, 1 * 0.5).
TEST(SpriteSheetCells, TwoByFiveSheet) {
    const SpriteSheet sheet{2, 5};
    EXPECT_EQ(sheet.scale(), (Engine::Vec2{0.2f, 0.5f}));
    const struct {
        int frame;
        Engine::Vec2 offset;
    } cases[] = {{1, {0, 0}}, {5, {0.8f, 0}}, {6, {0, 0.5f}}, {10, {0.8f, 0.5f}}, {3, {0.4f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_FLOAT_EQ(sheet.offset(c.frame).x, c.offset.x);
        EXPECT_FLOAT_EQ(sheet.offset(c.frame).y, c.offset.y);
    }
}

TEST_F(ClipFixture, SheetModeMovesTheTextureWindow) {
    clip.init(2, 5, false, false);
    EXPECT_EQ(clip.totalFrames(), 10);
    EXPECT_TRUE(clip.hadMovie());
    EXPECT_EQ(clipNode.renderer()->material().mainTextureScale(), (Engine::Vec2{0.2f, 0.5f}));
    clip.gotoAndStop(6);
    EXPECT_FLOAT_EQ(offset().x, 0);
    EXPECT_FLOAT_EQ(offset().y, 0.5f);
    clip.gotoAndStop(10);
    EXPECT_FLOAT_EQ(offset().x, 0.8f);
    EXPECT_FLOAT_EQ(offset().y, 0.5f);
}

TEST_F(ClipFixture, NonLoopingRunCompletesOnceOnTheLastFrame) {
    clip.init(4, false, false);
    clip.playFromBegin();
    EXPECT_EQ(clip.currentFrame(), 1);
    // The first frame only takes the enter-frame reference time.
    std::vector<int> shown = run(3);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(completed.count, 0);
    // The first entry is the step to 4, which completes; the other three find the run ended and
    // must neither wrap to 1 nor send the event again.
    shown = run(4);
    EXPECT_EQ(shown, (std::vector<int>{4, 4, 4, 4}));
    EXPECT_EQ(completed.count, 1);  // on the step that showed 4, never again
    EXPECT_TRUE(clip.isPlaying());  // the handler stays; steps are ignored
    EXPECT_TRUE(completed.lastData.isEmpty());

    // Restarting clears the end.
    clip.playFromBegin();
    run(4);
    EXPECT_EQ(completed.count, 2);
}

// Eight scene frames give seven steps: three reach 4, the fourth wraps to 1 and the last three
// reach 4 again. Arriving at the last frame is no end here, so the event stays away.
TEST_F(ClipFixture, LoopingRunWrapsAndNeverCompletes) {
    clip.init(4, false, true);
    clip.playFromBegin();
    EXPECT_EQ(run(8), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(completed.count, 0);
}

// With "reverse" set, the beginning is the last frame: init() already shows 3, and playFromBegin()
// starts there and counts down. The end is then frame 1, and the event comes on the frame that
// shows it.
TEST_F(ClipFixture, BackwardsSheetRunEndsOnFrameOne) {
    const Hashtable para{{"reverse", true}};
    clip.init(1, 3, false, false, &para);
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.playFromBegin();
    EXPECT_EQ(run(3), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(completed.count, 1);
}

// The run is cut off at 3 of 6 frames, so the real end is never reached. Unlike a completed run,
// which keeps isPlaying() true, a stop frame switches playing off.
TEST_F(ClipFixture, StopFrameStopsWithoutEvent) {
    clip.init(6, false, false);
    clip.gotoAndStop(1);
    clip.playAndStopAtFrame(3);
    EXPECT_EQ(run(4), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_FALSE(clip.isPlaying());
    EXPECT_EQ(completed.count, 0);
    // Out of range: nothing.
    clip.playAndStopAtFrame(7);
    EXPECT_FALSE(clip.isPlaying());
}

TEST_F(ClipFixture, StopKeepsTheFrameAndPlayResumes) {
    clip.init(5, false, false);
    clip.playFromBegin();
    run(2);
    clip.stop();
    EXPECT_EQ(run(3), (std::vector<int>{2, 2, 2}));
    clip.play();
    // The 2 appears again because play() takes a new reference time on its first frame; the steps
    // to 3 and 4 follow.
    EXPECT_EQ(run(3), (std::vector<int>{2, 3, 4}));
}

TEST_F(ClipFixture, FrameScriptsRunOnceWhenTheFrameIsShown) {
    Engine::Node& receiverNode = t.node("receiver");
    auto& receiver = receiverNode.addBehaviour<ScriptReceiver>();
    // Scripts are sent by name to this node, where ScriptReceiver's message table turns the name
    // into a call.
    const Hashtable para{{"movie_handle_target", Value(&receiverNode)}};
    clip.init(4, false, false, &para);
    clip.addScriptAtFrame(2, "OnHit");
    clip.addScriptAtFrame(2, "OnEnd");  // second one for the frame: ignored
    clip.addScriptAtFrame(4, "NoSuchHandler");
    clip.gotoAndStop(2);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"OnHit"}));
    clip.gotoAndStop(2);  // already shown: only stops
    EXPECT_EQ(receiver.calls.size(), 1u);
    clip.gotoAndStop(4);  // a receiver without that handler ignores it
    // Frame 4 was shown in between, so 2 counts as newly shown and its script runs again: a script
    // fires once per showing, not once per clip.
    clip.gotoAndStop(2);
    EXPECT_EQ(receiver.calls.size(), 2u);
}

TEST_F(ClipFixture, NamedFrames) {
    clip.init(5, false, false);
    clip.AddFrameNameAtFrame("open", 3);
    clip.AddFrameNameAtFrame("open", 5);  // the first name counts
    clip.gotoAndStop("open");
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.gotoAndStop("nowhere");
    EXPECT_EQ(clip.currentFrame(), 3);
    clip.gotoAndPlay("open");
    EXPECT_TRUE(clip.isPlaying());
}

TEST_F(ClipFixture, NextAndPrevWrapAround) {
    clip.init(3, false, false);
    clip.gotoAndStop(3);
    clip.nextFrame();
    EXPECT_EQ(clip.currentFrame(), 1);
    clip.prevFrame();
    EXPECT_EQ(clip.currentFrame(), 3);
}

TEST_F(ClipFixture, FramesOutOfRangeAreLoggedAndChangeNothing) {
    LogLines log;
    clip.init(4, false, false);
    clip.gotoAndStop(2);
    // 0 and -1 lie below the first frame and 5 above the last of 4; each attempt adds one line.
    // count() compares whole lines, so the text has to match exactly.
    for (int bad : {0, 5, -1}) clip.gotoAndStop(bad);
    EXPECT_EQ(log.count("Error===frame>totalFrames"), 3);
    EXPECT_EQ(clip.currentFrame(), 2);
    clip.gotoAndPlay(9);  // silently nothing
    EXPECT_FALSE(clip.isPlaying());
}

TEST_F(ClipFixture, CompletionCarriesItsData) {
    const Hashtable para{{"_moviecompletedata", Value("done")}};
    clip.init(2, false, false, &para);
    clip.playFromBegin();
    run(3);
    ASSERT_EQ(completed.count, 1);
    ASSERT_TRUE(completed.lastData.is(Value::Kind::Text));
    EXPECT_EQ(completed.lastData.asText(), "done");
}

// The clip reference must not be used once the second frame has run, since the node and its
// behaviour are gone. Only the handle, which turns false, and the fixture's counter are read then.
TEST_F(ClipFixture, SelfDisposingRunEndsTheClipWithoutEvent) {
    clip.init(2, true, false);
    clip.playFromBegin();
    const Handle<MovieClip> alive(&clip);
    t.frames(1);
    EXPECT_TRUE(alive);
    t.frames(1);  // shows 2, the end: disposed, node freed at the frame's end
    EXPECT_FALSE(alive);
    EXPECT_EQ(completed.count, 0);
}

TEST_F(ClipFixture, LoopWithSelfDisposalIsLoggedAndLoops) {
    LogLines log;
    clip.init(2, true, true);
    EXPECT_EQ(log.count("error===para loop first the dSelf if loop==true dSelf must set false or if dSelf==true loop "
                        "must set false"),
              1);
    clip.playFromBegin();
    // Six scene frames pass the end of the two-frame clip several times (1, 2, 1, 2, 1, 2), so a
    // disposal at the end would show: looping wins over self-disposal.
    run(6);
    EXPECT_FALSE(clip.deleted());
}

TEST_F(ClipFixture, BadSheetSizesAndParametersAreSafe) {
    LogLines log;
    const Hashtable para{{"speed", Value("fast")}, {"reverse", 3}, {"start", true}};
    clip.init(0, -4, false, false, &para);
    EXPECT_EQ(clip.totalFrames(), 1);
    EXPECT_TRUE(clip.isPlaying());  // "start" still counts
    EXPECT_GE(log.lines.size(), 3u);  // sizes, speed, reverse
    run(3);
    EXPECT_EQ(completed.count, 1);
}

TEST(MultipleViewSwitch, ShowsOnlyTheChosenView) {
    TestScene t;
    Engine::Node& n = t.node("views");
    auto& view = n.addBehaviour<MultipleView>();
    for (const char* name : {"a", "b", "c"}) view.Objects.emplace_back(&t.node(name, &n));
    // Views count from 0, unlike movie frames, so 1 picks "b".
    view.SetView(1);
    EXPECT_FALSE(view.Objects[0]->activeSelf());
    EXPECT_TRUE(view.Objects[1]->activeSelf());
    EXPECT_FALSE(view.Objects[2]->activeSelf());
    view.SetView(7);  // outside: all hidden
    for (const auto& o : view.Objects) EXPECT_FALSE(o->activeSelf());
}

TEST(MovieClipsFrames, ShowsOneTemplateClipAtATime) {
    TestScene t;
    for (const char* name : {"idle", "burst"}) {
        Engine::TemplateNode clipTemplate;
        clipTemplate.name = name;
        clipTemplate.sprite.emplace();
        clipTemplate.behaviours.push_back({"MovieClip", {}, {}});
        t.scene.templates().add(name, clipTemplate);
    }
    // The templates name their behaviour by text, so the type has to be registered under that same
    // string before Init() makes the clips.
    t.scene.behaviourTypes().add<MovieClip>("MovieClip");
    Engine::Node& n = t.node("clips");
    auto& clips = n.addBehaviour<MovieClips>();
    clips.movieClips_link = {"idle", "burst", "no such template"};
    LogLines log;
    clips.Init(true);
    // The missing template keeps its place, so frame numbers still match the positions in
    // movieClips_link.
    EXPECT_EQ(clips.totalFrames(), 3);
    auto* idle = dynamic_cast<MovieClip*>(clips.clipAt(1));
    auto* burst = dynamic_cast<MovieClip*>(clips.clipAt(2));
    ASSERT_TRUE(idle && burst);
    EXPECT_FALSE(idle->visible());
    idle->init(3, false, true);
    clips.gotoAndStop("burst");
    EXPECT_EQ(clips.currentClip(), burst);
    EXPECT_TRUE(burst->visible());
    clips.gotoAndStop(1);
    EXPECT_FALSE(burst->visible());
    EXPECT_TRUE(idle->visible());
    EXPECT_TRUE(idle->isPlaying());  // restarted from its beginning
    EXPECT_EQ(idle->currentFrame(), 1);
    clips.gotoAndStop(3);  // a missing template: nothing shown, no crash
    EXPECT_EQ(clips.currentClip(), nullptr);
    EXPECT_FALSE(idle->visible());
    clips.gotoAndStop(4);
    // Only 4 is out of range. Frame 3 exists although its template does not, so it must not add
    // this line.
    EXPECT_EQ(log.count("Error===frame>totalFrames"), 1);
}

}  // namespace
