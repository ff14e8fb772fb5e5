// The windows: ids, entry and exit animations, the game page's four windows
// with their buttons and reports, and the toast; on a small scene of the
// stage, the windows' templates and a page that writes down what it is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "core/Random.hpp"
#include "data/Constant.hpp"
#include "data/GameData.hpp"
#include "data/PlatformBridge.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ImageText.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/SimpleButton.hpp"
#include "display/WidgetTypes.hpp"
#include "effects/EffectsTypes.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/PageInterface.hpp"
#include "shell/PausedWin.hpp"
#include "shell/ShellTypes.hpp"
#include "shell/Stage.hpp"
#include "shell/Tip.hpp"
#include "shell/WindowsBase.hpp"
#include "shell/levelfail.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::CoordinateSystem;
using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::Pcg32;
using Tavolin::Core::Utils::ScopedLogSink;
using Tavolin::Core::Window::Tip;
using AnimType = WindowsBase::AnimType;

namespace {

// Length of one simulated frame in seconds. The backend is set to it, so a test's time is exact:
// 0.1 s is 6 frames and a 0.4 s slide is 24.
constexpr double FRAME = 1.0 / 60.0;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string and no error
// of its own, so the caller has to check what it makes of the text.
std::string readScene(const char* file) {
    std::ifstream in(std::string(BUBBLES_ART_DIR) + "/scenes/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The page the windows belong to: writes down every result it is told.
class RecordingPage final : public PageInterface {
public:
    // One message as the page got it, stamped with the scene time. hasArg tells a message sent
    // without a value from one whose value is an empty string or not text at all.
    struct Report {
        std::string name;
        std::string arg;
        bool hasArg = false;
        double time = 0;
    };

    explicit RecordingPage(Engine::Node& node) : PageInterface(node) {}

    void PausedWinClose(const Value& v) { record("PausedWinClose", v); }
    void levelNextWinClose(const Value& v) { record("levelNextWinClose", v); }
    void levelLostWinClose(const Value& v) { record("levelLostWinClose", v); }
    void handleCloseLevelTip(const Value& v) { record("handleCloseLevelTip", v); }

    // Maps message names to the handlers above and chains to the table of PageInterface, so the
    // base page's own messages keep working. Both statics outlive the call because a pointer to
    // the table is returned.
    const Engine::MessageTable* messages() const override {
        static const Engine::MessageEntry entries[] = {
            Engine::message<&RecordingPage::PausedWinClose>("PausedWinClose"),
            Engine::message<&RecordingPage::levelNextWinClose>("levelNextWinClose"),
            Engine::message<&RecordingPage::levelLostWinClose>("levelLostWinClose"),
            Engine::message<&RecordingPage::handleCloseLevelTip>("handleCloseLevelTip"),
        };
        static const Engine::MessageTable table{entries, PageInterface::messages()};
        return &table;
    }

    std::vector<Report> reports;

private:
    // A value of another kind than text leaves arg empty but still sets hasArg, so a test that
    // expects no value must check hasArg and not arg.
    void record(const char* name, const Value& v) {
        reports.push_back({name, v.is(Value::Kind::Text) ? v.asText() : std::string(), !v.isEmpty(),
                           node().scene().time()});
    }
};

// A bare window that writes down its two hooks.
class ProbeWindow final : public WindowsBase {
public:
    explicit ProbeWindow(Engine::Node& node) : WindowsBase(node) {}
    void WindowsIn(std::string_view para) override { ins.emplace_back(para); }
    void WindowsOut(std::string_view type) override { outs.emplace_back(type); }
    using WindowsBase::registrationpoint;
    // One entry for each hook call, so a test can check both the text passed on and that the hook
    // ran exactly once or not at all.
    std::vector<std::string> ins, outs;
};

// Counts the leaderboard and interstitial requests, the two calls whose effect would otherwise
// leave no trace in the scene; the other calls do nothing.
class FakeBridge final : public Object, public PlatformBridge {
public:
    void SubmitScoreAuto(int) override {}
    void ShowLeaderBoard() override { ++leaderBoards; }
    void ShowAd() override {}
    void HideAd() override {}
    void ShowInterstitial() override { ++interstitials; }
    void GetNetWorkState() override {}
    void RequestGameData() override {}
    void SaveLeveStarAndScore(int, const std::string&, const std::string&) override {}
    int leaderBoards = 0;
    int interstitials = 0;
};

// Each test gets a fresh runtime with the stage, a recording page and the windows' templates. A
// test opens a window on the page, calls its init, advances time with frames or seconds, and then
// reads positions, reports and sound counts. Time stands still between those calls.
class WindowsTest : public ::testing::Test {
protected:
    // The game data, window ids, screen size and clip height are static and outlive a test, so
    // they are put back before anything is built on them. A failed assertion in here ends the
    // set-up and the test body does not run.
    void SetUp() override {
        GameData::resetInstance();
        WindowsBase::ResetWindowIds();
        CoordinateSystem::Reinit(480, 800);
        ScreenAdaptation::clip_flash_height = 0;
        // The game data keeps a pointer to a member of this fixture, so TearDown resets the
        // instance before the fixture goes.
        GameData::getInstance().setGameInterface(&bridge);

        // A host with a leaderboard of its own: the cleared window's button
        // asks the bridge for it (without one it goes to the high-score
        // page, tests/shell/NamesTest.cpp).
        services.host.leaderboard = true;
        backend = &services.backend;
        backend->setFrameLength(FRAME);
        runtime = std::make_unique<Engine::Runtime>(services);
        Engine::Scene& s = runtime->scene();
        // Sounds are stamped with scene time. The lambda holds a reference to the scene, so it may
        // be called only while the runtime lives.
        audio.setTimeSource([&s] { return s.time(); });
        // Placeholders under the real clip names are enough here, since the tests count plays by
        // name and need no sound data.
        for (const char* clip : {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                 "BounceClip", "SnapClip", "NewrowClip", "BurstClip", "BonusScoreClip", "LevelFailClip",
                                 "LevelChearClip", "BeginClip", "music"}) {
            audio.clips().add(Engine::Audio::AudioClip::placeholder(clip));
        }

        // The descriptions name behaviours by these strings, so the types are registered before
        // the files are loaded and templates are instantiated from them.
        Engine::BehaviourTypes& types = s.behaviourTypes();
        Tavolin::Core::Display::registerDisplayTypes(types);
        Tavolin::Core::Display::registerWidgetTypes(types);
        registerEffectsTypes(types);
        registerShellTypes(types);
        types.add<PausedWin>("PausedWin");
        types.add<LevelClear>("LevelClear");
        types.add<levelfail>("levelfail");
        types.add<LevelTip>("LevelTip");
        types.add<Tip>("Tip");
        for (const char* file : {"game.json", "windows.json", "stage.json"}) {
            ASSERT_TRUE(Engine::loadSceneDescription(s, readScene(file))) << file;
        }

        // The stage's links and players without its start-up (no bridge,
        // no page manager): the windows need only Stage::of and the players.
        Engine::Node* stageNode = s.instantiate("GameStage");
        ASSERT_NE(stageNode, nullptr);
        stage = stageNode->behaviour<Stage>();
        ASSERT_NE(stage, nullptr);
        page = &s.createNode("Page").addBehaviour<RecordingPage>();
        stage->addChild(page, true);
        page->OnInit(3);
    }

    // The runtime goes first: windows still open give their ids back as they are destroyed. The
    // ids are therefore reset last, or those returns would land in the pool the next test starts
    // with.
    void TearDown() override {
        runtime.reset();
        GameData::resetInstance();
        ScreenAdaptation::clip_flash_height = 0;
        WindowsBase::ResetWindowIds();
    }

public:
    // From here on the members are public because the free functions that open windows for the
    // parameterised tests call them from outside the fixture.
    Engine::Scene& scene() { return runtime->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime->frame();
    }
    // Rounds to the nearest frame. Without the half, a quotient such as 11.999 for 0.2 s would be
    // cut to 11 frames instead of 12.
    void seconds(double s) { frames(static_cast<int>(s / FRAME + 0.5)); }

    template <class W>
    W* open(const char* templateName) {
        // Gives null when the template is missing or carries no behaviour of type W, and then adds
        // nothing to the page. The window comes back uninitialised; the caller must call init to
        // draw its id and start the entry.
        Engine::Node* n = scene().instantiate(templateName);
        W* w = n ? n->behaviour<W>() : nullptr;
        if (w) page->addChild(w, true);
        return w;
    }
    ProbeWindow* probe() {
        // Placed at 240, 400, the middle of the 480 x 800 stage, so that the expected end
        // positions match those of the real windows. The caller sets the animation types and calls
        // Init.
        ProbeWindow& w = scene().createNode("Probe").addBehaviour<ProbeWindow>();
        page->addChild(&w, true);
        w.SetFlashPostion(240, 400);
        return &w;
    }

    // A press on the object's centre and the release a frame later.
    void tap(const DisplayObject& target) {
        // The position is read once, so press and release hit the same point even when the object
        // slides in between. A tap takes two frames of the test's time.
        const float x = target.worldX(), y = target.worldY();
        backend->press(x, y);
        frames(1);
        backend->release(x, y);
        frames(1);
    }
    // Counts from the start of the test and does not reset, so a later check includes the sounds
    // of earlier taps.
    std::size_t buttonSounds() const { return audio.countPlays("ButtonClip"); }

protected:

    // The order of these members matters: the runtime is built on the services and the windows
    // call the bridge, so both are declared before it and destroyed after it. The raw pointers
    // below are not owned here.
    Engine::StandaloneServices services;
    Engine::Audio::HeadlessAudio& audio = services.audio;
    FakeBridge bridge;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::HeadlessBackend* backend = nullptr;
    Stage* stage = nullptr;
    RecordingPage* page = nullptr;
};

// 0.4 s of slide and the frame the end value takes, plus one for the
// completion's message.
constexpr int SLIDE_FRAMES = 24 + 3;

TEST_F(WindowsTest, PauseSlidesInFromTheRightAndResumeSlidesItOutAndReports) {
    PausedWin* w = open<PausedWin>("PausedWin");
    ASSERT_NE(w, nullptr);
    w->init(1);
    // Centre registration, clip width 480: 1.5 x 480, at once.
    EXPECT_FLOAT_EQ(w->x(), 720);
    EXPECT_FLOAT_EQ(w->y(), 400);

    // Sampled after every frame, since the overshoot lies inside the slide and is gone by the time
    // the window rests at 240.
    float least = w->x();
    for (int i = 0; i < SLIDE_FRAMES; ++i) {
        frames(1);
        least = std::min(least, w->x());
    }
    EXPECT_FLOAT_EQ(w->x(), 240);
    EXPECT_LT(least, 239);  // easeOutBack overshoots before it settles

    tap(*w->resumeBtn.get());
    EXPECT_EQ(buttonSounds(), 1u);
    // Read after the tap's two frames. The report may come no sooner than 0.1 s of delay plus 0.4
    // s of slide later, and the tiny tolerance below covers only rounding in the summed frame
    // times.
    const double pressed = scene().time();
    seconds(0.05);
    EXPECT_FLOAT_EQ(w->x(), 240);  // the 0.1 s exit delay
    // 0.2 s after the tap, so 0.1 s into the exit slide, where the window has moved left of 240
    // although it will leave to the right.
    seconds(0.15);
    EXPECT_LT(w->x(), 239);  // easeInBack backs up before it leaves
    // A second button while leaving changes nothing.
    tap(*w->menuBtn.get());
    EXPECT_EQ(buttonSounds(), 1u);
    EXPECT_TRUE(page->reports.empty());
    // With the 12 frames waited and the 2 of the second tap this makes 41, well past the 30 that
    // delay and slide need.
    frames(SLIDE_FRAMES);
    EXPECT_FLOAT_EQ(w->x(), 720);
    ASSERT_EQ(page->reports.size(), 1u);
    EXPECT_EQ(page->reports[0].name, "PausedWinClose");
    EXPECT_EQ(page->reports[0].arg, "resume");
    EXPECT_GE(page->reports[0].time, pressed + 0.5 - 1e-9);
}

// Plain functions that open and initialise a window, so that a row of the case tables can name its
// window by a function pointer.
WindowsBase* openPaused(WindowsTest& t);
WindowsBase* openCleared(WindowsTest& t);
WindowsBase* openFailed(WindowsTest& t);
// Turns a button member into a plain function: the member is a template argument, so each button
// gets its own instance whose address fits the table. The cast is unchecked, so W must be the type
// the row's open function creates.
template <class W, Handle<SimpleButton> W::*Button>
SimpleButton* buttonOf(WindowsBase& w) {
    return (static_cast<W&>(w).*Button).get();
}

// One button of one window and what a press leads to. When message is null, type is not looked at
// and the test expects a leaderboard request instead.
struct ButtonCase {
    const char* name;
    WindowsBase* (*open)(WindowsTest&);
    SimpleButton* (*button)(WindowsBase&);
    const char* message;  // null: the window stays
    const char* type;
};

// gtest finds this by argument-dependent lookup and prints the case's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class WindowButtons : public WindowsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(WindowButtons, PressesCountOnlyOnceTheWindowIsIn) {
    const ButtonCase& c = GetParam();
    WindowsBase* w = c.open(*this);
    ASSERT_NE(w, nullptr);
    SimpleButton* button = c.button(*w);
    ASSERT_NE(button, nullptr);
    // 12 of the slide's 24 frames. The tap reads the button's current place, so it does hit the
    // moving button and tests the missing handler, not a miss.
    seconds(0.2);
    tap(*button);  // mid-slide: no handler yet
    // Long enough for the entry to end, so a press that had been kept for later would show up in
    // the checks that follow.
    seconds(1.0);
    EXPECT_EQ(buttonSounds(), 0u);
    EXPECT_TRUE(page->reports.empty());
    EXPECT_EQ(bridge.leaderBoards, 0);
    EXPECT_FLOAT_EQ(w->x(), 240);

    tap(*button);
    // The 0.1 s exit delay, then the slide. The rank button waits just as long, which shows that
    // its window stays at 240.
    seconds(0.1);
    frames(SLIDE_FRAMES);
    EXPECT_EQ(buttonSounds(), 1u);
    if (c.message) {
        ASSERT_EQ(page->reports.size(), 1u);
        EXPECT_EQ(page->reports[0].name, c.message);
        EXPECT_EQ(page->reports[0].arg, c.type);
        EXPECT_FLOAT_EQ(w->x(), 720);
    } else {
        EXPECT_TRUE(page->reports.empty());
        EXPECT_EQ(bridge.leaderBoards, 1);
        EXPECT_FLOAT_EQ(w->x(), 240);
    }
}

// A window that could not be opened is passed on as null, so the test fails at its own assertion
// instead of crashing here.
WindowsBase* openPaused(WindowsTest& t) {
    auto* w = t.open<PausedWin>("PausedWin");
    if (w) w->init(3);
    return w;
}
WindowsBase* openCleared(WindowsTest& t) {
    auto* w = t.open<LevelClear>("LevelClear");
    if (w) w->init(2, 1234);
    return w;
}
WindowsBase* openFailed(WindowsTest& t) {
    auto* w = t.open<levelfail>("levelfail");
    if (w) w->init(2, 50);
    return w;
}

// The last argument names each test after its case. gtest accepts only letters, digits and
// underscores there and needs the names to differ within the suite.
INSTANTIATE_TEST_SUITE_P(
    , WindowButtons,
    ::testing::Values(
        ButtonCase{"PauseResume", openPaused, buttonOf<PausedWin, &PausedWin::resumeBtn>, "PausedWinClose", "resume"},
        ButtonCase{"PauseMenu", openPaused, buttonOf<PausedWin, &PausedWin::menuBtn>, "PausedWinClose", "menu"},
        ButtonCase{"ClearedNext", openCleared, buttonOf<LevelClear, &LevelClear::nextBtn>, "levelNextWinClose", "next"},
        ButtonCase{"ClearedRankStays", openCleared, buttonOf<LevelClear, &LevelClear::rankBtn>, nullptr, ""},
        ButtonCase{"FailedAgain", openFailed, buttonOf<levelfail, &levelfail::againBtn>, "levelLostWinClose", "again"},
        ButtonCase{"FailedMenu", openFailed, buttonOf<levelfail, &levelfail::menuBtn>, "levelLostWinClose", "menu"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

// The windows' buttons for the keys, as their templates name them: the
// ring's order, the back button, a key press acting only once the window is
// in, and what each leads to (the same outcome as the button's tap).
struct KeyCase {
    const char* name;
    WindowsBase* (*open)(WindowsTest&);
    // Pressed one after the other, each with its own release, so a sequence can move along the
    // buttons before it presses one.
    std::vector<Engine::Key> keys;
    const char* message;  // null: the window stays
    const char* type;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WindowKeys : public WindowsTest, public ::testing::WithParamInterface<KeyCase> {
public:
    // A key down for one frame and up the next, to the window's buttons.
    void key(WindowsBase& w, Engine::Key k) {
        // Hands the key straight to the stage's key focus together with this window's buttons; the
        // backend's key input is not involved. Press and release take a frame each.
        KeyFocus& focus = *stage->keyFocus();
        focus.onKey({Engine::KeyEvent::Kind::Press, k, false}, &w.keys);
        frames(1);
        focus.release({Engine::KeyEvent::Kind::Release, k, false});
        frames(1);
    }
};

TEST_P(WindowKeys, KeysPressTheWindowsButtonsOnceItIsIn) {
    const KeyCase& c = GetParam();
    WindowsBase* w = c.open(*this);
    ASSERT_NE(w, nullptr);
    // The window claims the keys from the moment it is initialised, even though its buttons do not
    // react before it is in.
    EXPECT_TRUE(w->takesKeys());
    seconds(0.2);
    for (Engine::Key k : c.keys) key(*w, k);  // mid-slide: nothing is pressed
    seconds(1.0);
    EXPECT_EQ(buttonSounds(), 0u);
    EXPECT_TRUE(page->reports.empty());

    for (Engine::Key k : c.keys) key(*w, k);
    // Checked before the exit delay is over: a window that was told to leave gives up the keys at
    // once, not when it has gone. The rank case stays and so keeps them.
    EXPECT_EQ(w->takesKeys(), c.message == nullptr);  // leaving: the keys go back
    seconds(0.1);
    frames(SLIDE_FRAMES);
    // One sound for the whole sequence, so moving along the buttons is silent and the earlier
    // mid-slide keys added nothing.
    EXPECT_EQ(buttonSounds(), 1u);
    if (c.message) {
        ASSERT_EQ(page->reports.size(), 1u);
        EXPECT_EQ(page->reports[0].name, c.message);
        EXPECT_EQ(page->reports[0].arg, c.type);
    } else {
        EXPECT_TRUE(page->reports.empty());
        EXPECT_EQ(bridge.leaderBoards, 1);
    }
}

// On the pause window Enter alone resumes, while two Downs and a Space reach the menu button.
// Keyboard and pad keys are mixed over the rows so that both sets are covered.
INSTANTIATE_TEST_SUITE_P(
    , WindowKeys,
    ::testing::Values(KeyCase{"PauseEscapeResumes", openPaused, {Engine::Key::Escape}, "PausedWinClose", "resume"},
                      KeyCase{"PauseEnterOnTheFirstResumes", openPaused, {Engine::Key::Enter}, "PausedWinClose", "resume"},
                      KeyCase{"PauseDownToMenu", openPaused, {Engine::Key::Down, Engine::Key::Down, Engine::Key::Space},
                              "PausedWinClose", "menu"},
                      KeyCase{"ClearedBGoesOn", openCleared, {Engine::Key::PadB}, "levelNextWinClose", "next"},
                      KeyCase{"ClearedRankStays", openCleared, {Engine::Key::PadDown, Engine::Key::PadDown, Engine::Key::PadA},
                              nullptr, ""},
                      KeyCase{"FailedEscapeToMenu", openFailed, {Engine::Key::Escape}, "levelLostWinClose", "menu"},
                      KeyCase{"FailedAAgain", openFailed, {Engine::Key::PadA}, "levelLostWinClose", "again"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(WindowsTest, LevelBannerLeavesByItselfAfterOneAndAHalfSeconds) {
    LevelTip* w = open<LevelTip>("LevelTip");
    ASSERT_NE(w, nullptr);
    w->init(7);
    EXPECT_EQ(w->levelNum->currentScore, 7);
    frames(SLIDE_FRAMES);
    EXPECT_FLOAT_EQ(w->x(), 240);
    // Taken up to three frames after the slide ended, as SLIDE_FRAMES includes that margin. The
    // tolerance of four frames on the report's time allows for it.
    const double in = scene().time();
    seconds(1.5 + 0.1);  // the stay and the exit delay: not gone yet
    EXPECT_TRUE(page->reports.empty());
    // The exit slide may have just begun by now, so the test asks for a place near the middle and
    // not for exactly 240.
    EXPECT_LT(w->x(), 300);
    frames(SLIDE_FRAMES);
    ASSERT_EQ(page->reports.size(), 1u);
    EXPECT_EQ(page->reports[0].name, "handleCloseLevelTip");
    EXPECT_FALSE(page->reports[0].hasArg);
    // 1.5 s of stay, 0.1 s of exit delay and 0.4 s of slide make the 2.0 s.
    EXPECT_NEAR(page->reports[0].time, in + 2.0, 4 * FRAME);
    EXPECT_FLOAT_EQ(w->x(), 720);
}

TEST_F(WindowsTest, ToastShowsOneAtATimeStretchedToItsTextAndGoesByItself) {
    page->ShowTip("font2", "Highscore,new Record!", nullptr);
    // Asked for while the first toast is up, this one is dropped and not queued: the holder has
    // one child now and none after the first has gone.
    page->ShowTip("font2", "second", nullptr);
    DisplayObjectContainer* holder = page->TipContainer.get();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->numChildren(), 1);
    auto* tip = dynamic_cast<Tip*>(holder->getChildAt(0));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(WindowsBase::ContainWindow(Tip::WindowId));
    // The toast has a fixed id, which is counted here, unlike the instance ids of the other
    // windows.
    EXPECT_EQ(WindowsBase::GetWinNum(), 1);
    EXPECT_EQ(tip->WinId(), Tip::WindowId);

    ASSERT_NE(tip->textObject.get(), nullptr);
    const float w = tip->textObject->FontWidth();
    EXPECT_GT(w, 100);
    // The middle piece is scaled by a tenth of the text's width and the end pieces sit 12.5 beyond
    // its edges. For a text 200 wide that is a scale of 20 and ends at -112.5 and 112.5.
    EXPECT_FLOAT_EQ(tip->centerObj->scaleX(), w / 10);
    EXPECT_FLOAT_EQ(tip->leftObj->x(), -(w / 2 + 12.5f));
    EXPECT_FLOAT_EQ(tip->rightObj->x(), w / 2 + 12.5f);
    EXPECT_FLOAT_EQ(tip->leftObj->alpha(), 0.8f);

    frames(1);
    EXPECT_NEAR(tip->node().localScale().x, 0, 1e-6);  // grows in from nothing
    // The handle turns false once the toast is destroyed. The raw pointer must not be used after
    // that point, which is why the later checks go through the handle and the holder.
    const Handle<Tip> h(tip);
    seconds(0.4 + 1.3);
    ASSERT_TRUE(h);
    EXPECT_NEAR(tip->node().localScale().x, 1, 1e-6);
    seconds(0.1 + 0.4 + 0.2);
    EXPECT_FALSE(h);
    EXPECT_FALSE(WindowsBase::ContainWindow(Tip::WindowId));
    EXPECT_EQ(holder->numChildren(), 0);

    // The fixed id is free again, so a new toast can open. If it had stayed taken, one toast would
    // block all later ones.
    page->ShowTip("font2", "again", nullptr);
    EXPECT_TRUE(WindowsBase::ContainWindow(Tip::WindowId));
}

TEST_F(WindowsTest, InstanceIdsAreUniqueAndGoBackOnce) {
    std::vector<PausedWin*> open20;
    for (int i = 0; i < 20; ++i) {
        PausedWin* w = open<PausedWin>("PausedWin");
        ASSERT_NE(w, nullptr);
        w->init(1);
        open20.push_back(w);
    }
    std::vector<int> ids;
    for (PausedWin* w : open20) ids.push_back(w->WinId());
    // The test does not depend on the order in which ids are drawn, only on the set being 0 to 19
    // with no repeats.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ids[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(WindowsBase::_win_ids.empty());
    EXPECT_EQ(WindowsBase::GetWinNum(), 0);  // instance ids are not in the fixed pool

    // A 21st has none; closing it gives nothing back.
    {
        std::vector<std::string> errors;
        ScopedLogSink sink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
        PausedWin* extra = open<PausedWin>("PausedWin");
        // With the pool empty the window still opens, but its id is -1 and one error is logged.
        // Closing it must not put -1 into the pool, where a later window would draw it.
        extra->init(1);
        EXPECT_EQ(extra->WinId(), -1);
        EXPECT_EQ(errors.size(), 1u);
        extra->Dispose();
        EXPECT_TRUE(WindowsBase::_win_ids.empty());
    }

    const int freed = open20[5]->WinId();
    // Disposed twice on purpose: the second call must not return the id again, or two later
    // windows would share it.
    open20[5]->Dispose();
    open20[5]->Dispose();
    ASSERT_EQ(WindowsBase::_win_ids.size(), 1u);
    EXPECT_EQ(WindowsBase::_win_ids[0], freed);
    // The next window draws it.
    PausedWin* next = open<PausedWin>("PausedWin");
    next->init(1);
    EXPECT_EQ(next->WinId(), freed);
    EXPECT_TRUE(WindowsBase::_win_ids.empty());

    // Destroyed with the page, every window gives its id back.
    page->Dispose();
    // The windows are destroyed in the course of this frame, and the ids are looked at after it.
    frames(1);
    std::vector<int> back = WindowsBase::_win_ids;
    std::sort(back.begin(), back.end());
    // Nineteen of the first twenty windows and the one that took over the freed id. The window
    // disposed twice and the one without an id add nothing.
    ASSERT_EQ(back.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(back[static_cast<std::size_t>(i)], i);
}

TEST_F(WindowsTest, PortraitModeMovesTheWindowUpByTheClipHeightFirst) {
    const struct {
        int mode;
        float shift;
    } cases[] = {{Constant::PORTRAIR, 40}, {Constant::LANDSCAPE, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GameData::getInstance().ScreenMode = c.mode;
        ScreenAdaptation::clip_flash_height = 40;
        PausedWin* w = open<PausedWin>("PausedWin");
        w->init(1);
        // Checked before a frame has run: the shift is made in init, ahead of the slide. In
        // portrait 400 - 40 gives 360, and the slide then changes x alone.
        EXPECT_FLOAT_EQ(w->y(), 400 - c.shift);
        frames(SLIDE_FRAMES);
        EXPECT_FLOAT_EQ(w->x(), 240);
        EXPECT_FLOAT_EQ(w->y(), 400 - c.shift);
        w->Dispose();
    }
}

TEST_F(WindowsTest, UnsupportedAnimationTypeIsSaidAndRunsNoHook) {
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    // Counts lines equal to the whole message, so other log output of the window does not disturb
    // the check.
    const auto said = [&] { return std::count(lines.begin(), lines.end(), std::string(WindowsBase::NOT_DEFINED)); };

    // These four types serve as exits. Chosen as an entry, each must leave the window where it is
    // at full size and keep WindowsIn from being called.
    for (AnimType in : {AnimType::ScaleFrom_BigToSmall, AnimType::MoveTo_LeftToRight, AnimType::MoveTo_RightToLeft,
                        AnimType::FadeToZeroAndScaleToBiger}) {
        SCOPED_TRACE(static_cast<int>(in));
        lines.clear();
        ProbeWindow* w = probe();
        // Set before Init, because Init starts the entry with the type chosen by then.
        w->WinInAnimType(in);
        w->Init(0, nullptr);
        seconds(1);
        EXPECT_EQ(said(), 1);
        EXPECT_TRUE(w->ins.empty());
        EXPECT_FLOAT_EQ(w->x(), 240);
        EXPECT_FLOAT_EQ(w->node().localScale().x, 1);
        w->Dispose();
    }
    // The reverse case: entry types chosen for the exit. The default entry runs to its end first,
    // so the single call of WindowsIn shows the window was properly in.
    for (AnimType out : {AnimType::ScaleFrom_SmallToBig, AnimType::MoveFrom_RightToLeft}) {
        SCOPED_TRACE(static_cast<int>(out));
        lines.clear();
        ProbeWindow* w = probe();
        w->Init(0, nullptr);
        seconds(1);
        ASSERT_EQ(w->ins.size(), 1u);
        w->WinOutAnimType(out);
        w->HideWindow("x");
        seconds(1);
        EXPECT_EQ(said(), 1);
        EXPECT_TRUE(w->outs.empty());
        w->Dispose();
    }
}

TEST_F(WindowsTest, ExitAnimationsEndWhereTheyShouldAndThenCallTheHook) {
    using RP = WindowsBase::RegistrationPoint;
    const struct {
        AnimType type;
        RP point;
        // Where the window should end. With centre registration it travels to 1.5 x 480 = 720 on
        // either side, with left registration to one full width, 480. The fade ends at double size
        // and zero alpha.
        float x, scale, alpha;
    } cases[] = {
        {AnimType::MoveTo_LeftToRight, RP::center, 720, 1, 1},
        {AnimType::MoveTo_LeftToRight, RP::left, 480, 1, 1},
        {AnimType::MoveTo_RightToLeft, RP::center, -720, 1, 1},
        {AnimType::MoveTo_RightToLeft, RP::left, -480, 1, 1},
        {AnimType::ScaleFrom_BigToSmall, RP::center, 240, 0, 1},
        {AnimType::FadeToZeroAndScaleToBiger, RP::center, 240, 2, 0},
    };
    for (const auto& c : cases) {
        // Packs type and registration point into one number, so a failure tells which row it
        // belongs to.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.point));
        ProbeWindow* w = probe();
        // A child with a renderer, since the probe draws nothing itself: the fade has to reach the
        // tint of the pictures below the window.
        Engine::Node& picture = scene().createNode("picture", &w->node());
        picture.addRenderer();
        w->registrationpoint(c.point);
        const Hashtable para{{"ShowPara", "hello"}};
        w->Init(0, &para);
        frames(1);
        // The default entry grows the window from scale 0. The text under ShowPara reaches
        // WindowsIn when the growth is done.
        EXPECT_NEAR(w->node().localScale().x, 0, 1e-6);
        frames(SLIDE_FRAMES);
        ASSERT_EQ(w->ins, std::vector<std::string>{"hello"});
        EXPECT_NEAR(w->node().localScale().x, 1, 1e-6);

        w->WinOutAnimType(c.type);
        w->HideWindow("bye");
        // 28 frames, two short of the 30 that delay and animation take, so the hook must still be
        // silent. The four frames after it carry the window past the end.
        seconds(0.1 + 0.4 - 2 * FRAME);
        EXPECT_TRUE(w->outs.empty());
        frames(4);
        ASSERT_EQ(w->outs, std::vector<std::string>{"bye"});
        EXPECT_NEAR(w->x(), c.x, 1e-3);
        EXPECT_NEAR(w->node().localScale().x, c.scale, 1e-5);
        EXPECT_NEAR(w->node().localScale().y, c.scale, 1e-5);
        EXPECT_NEAR(picture.renderer()->material().tint().a, c.alpha, 1e-5);
        w->Dispose();
    }
}

TEST_F(WindowsTest, ShowFalseLeavesTheWindowUnshownUntilAsked) {
    ProbeWindow* w = probe();
    const Hashtable para{{"Show", false}, {"ShowPara", "later"}};
    w->Init(0, &para);
    seconds(1);
    EXPECT_TRUE(w->ins.empty());
    EXPECT_NEAR(w->node().localScale().x, 1, 1e-6);
    // The id is drawn in Init whether the window is shown or not, so a hidden window takes one
    // from the pool too.
    EXPECT_NE(w->WinId(), -1);
    w->ShowWindow("now");
    seconds(1);
    // The hook gets the argument of ShowWindow; the ShowPara given to Init is not used for a
    // window shown later.
    EXPECT_EQ(w->ins, std::vector<std::string>{"now"});
}

// The playing page stops every move tween of the display tweens when rows
// come in; a window sliding at that moment still arrives and still reports.
TEST_F(WindowsTest, SlideStoppedFromOutsideStillArrivesAndReports) {
    std::vector<std::string> warnings;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    PausedWin* w = open<PausedWin>("PausedWin");
    w->init(1);
    // Halfway through the entry, so there is a running move tween to stop.
    seconds(0.2);
    uTween::Stop("move");
    seconds(0.5);
    EXPECT_FLOAT_EQ(w->x(), 240);
    // Stopping the slide is logged as one warning, but the window is set to its end position and
    // its completion still runs.
    EXPECT_EQ(warnings.size(), 1u);
    tap(*w->resumeBtn.get());  // the handlers are on
    // The 0.1 s delay and half of the exit slide, so the second stop hits the exit while it moves.
    seconds(0.3);
    uTween::Stop("move");
    seconds(0.5);
    EXPECT_FLOAT_EQ(w->x(), 720);
    ASSERT_EQ(page->reports.size(), 1u);
    EXPECT_EQ(page->reports[0].arg, "resume");
}

// The full-screen advert: a second draw of 0..9 at least the threshold of
// the window's kind and the level's band.
TEST_F(WindowsTest, InterstitialThresholdsByWindowAndLevel) {
    // A generator whose next two draws of 0..9 are a and b.
    const auto drawing = [](int a, int b) {
        // Tries seeds from 1 up and returns a fresh generator with the seed found, so both draws
        // are still to come. Both a and b must lie in 0 to 9, or the search would not end.
        for (std::uint64_t seed = 1;; ++seed) {
            Pcg32 g(seed);
            if (g.nextInt(10) == a && g.nextInt(10) == b) return Pcg32(seed);
        }
    };
    enum Kind { Pause, Cleared, Failed };
    const struct {
        Kind kind;
        int level, least;
    } cases[] = {
        {Pause, 1, 9},   {Pause, 2, 7},   {Pause, 4, 7},   {Pause, 5, 6},   {Cleared, 0, 9}, {Cleared, 3, 7},
        {Cleared, 9, 6}, {Failed, 1, 9},  {Failed, 2, 8},  {Failed, 4, 8},  {Failed, 5, 7},
    };
    for (const auto& c : cases) {
        // One draw just below the threshold and one on it. For the pause window at level 2 these
        // are 6, which shows no advert, and 7, which shows one.
        for (int second : {c.least - 1, c.least}) {
            SCOPED_TRACE(std::to_string(c.kind) + " level " + std::to_string(c.level) + " draw " +
                         std::to_string(second));
            WindowsBase* w = nullptr;
            if (c.kind == Pause) {
                auto* p = open<PausedWin>("PausedWin");
                p->init(c.level);
                w = p;
            } else if (c.kind == Cleared) {
                auto* p = open<LevelClear>("LevelClear");
                p->init(c.level, 10);
                w = p;
            } else {
                auto* p = open<levelfail>("levelfail");
                p->init(c.level, 10);
                w = p;
            }
            // After the id is drawn, before the entry ends: the first draw
            // (3) picks the rating pop-up, the second decides.
            scene().random() = drawing(3, second);
            // The bridge counts over the whole test, so each round looks at the difference.
            const int before = bridge.interstitials;
            frames(SLIDE_FRAMES);
            EXPECT_EQ(bridge.interstitials - before, second >= c.least ? 1 : 0);
            // The 11 rows with two draws each open 22 windows, more than the 20 instance ids, so
            // each window is closed before the next one opens.
            w->windowDispose();
        }
    }
}

// Everything of a window draws on the "win" layer; the buttons carry their
// captions in the bitmap font; the score displays show their numbers.
TEST_F(WindowsTest, WindowsDrawOnTheWinLayerWithCaptionsAndNumbers) {
    // Walks the node and everything below it. At least one renderer must be found, or a window
    // that draws nothing would pass.
    const auto allOnWin = [](const Engine::Node& root) {
        int drawn = 0;
        bool ok = true;
        std::function<void(const Engine::Node&)> walk = [&](const Engine::Node& n) {
            if (const Engine::SpriteRenderer* r = n.renderer()) {
                ++drawn;
                ok = ok && r->sortingLayerName() == "win";
            }
            for (const Engine::Node* child : n.children()) walk(*child);
        };
        walk(root);
        return ok && drawn > 0;
    };
    // Gives null unless the holder has exactly one child and that is a bitmap text, so a caption
    // added twice fails as well as a missing one.
    const auto caption = [](DisplayObjectContainer* holder) -> ImageText* {
        return holder && holder->numChildren() == 1 ? dynamic_cast<ImageText*>(holder->getChildAt(0)) : nullptr;
    };
    const auto expectCaption = [&](DisplayObjectContainer* holder, std::string_view text) {
        SCOPED_TRACE(text);
        ImageText* t = caption(holder);
        // This returns from the lambda alone, so the captions after a missing one are still
        // checked.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fontName, "font2");
        // Spaces count as glyphs: "Back menu" must give 9.
        EXPECT_EQ(t->glyphCount(), static_cast<int>(text.size()));
        EXPECT_EQ(t->sortLayer, "win");
        EXPECT_EQ(t->sortId, 4);
        EXPECT_EQ(t->align, ImageText::alignCenter);
    };

    auto* paused = open<PausedWin>("PausedWin");
    paused->init(1);
    expectCaption(paused->resumeTxt.get(), "Resume");
    expectCaption(paused->menuTxt.get(), "Back menu");
    auto* cleared = open<LevelClear>("LevelClear");
    cleared->init(2, 2340);
    expectCaption(cleared->nextTxt.get(), "next level");
    expectCaption(cleared->rankTxt.get(), "leaderboard");
    // The score displays and captions are filled by init, so they can be read before the first
    // frame.
    EXPECT_EQ(cleared->scoreNum->currentScore, 2340);
    auto* failed = open<levelfail>("levelfail");
    failed->init(2, 980);
    expectCaption(failed->againTxt.get(), "play again");
    expectCaption(failed->menuTxt.get(), "Back menu");
    EXPECT_EQ(failed->scoreNum->currentScore, 980);
    auto* banner = open<LevelTip>("LevelTip");
    banner->init(12);
    page->ShowTip("font2", "Highscore,new Record!", nullptr);
    frames(SLIDE_FRAMES);

    // Checked after the entries have ended, with all the windows open at once. The toast is
    // checked separately below, through its holder, because it was opened by the page.
    for (WindowsBase* w : std::initializer_list<WindowsBase*>{paused, cleared, failed, banner}) {
        EXPECT_TRUE(allOnWin(w->node()));
    }
    ASSERT_NE(page->TipContainer.get(), nullptr);
    EXPECT_TRUE(allOnWin(page->TipContainer->node()));
}

}  // namespace
