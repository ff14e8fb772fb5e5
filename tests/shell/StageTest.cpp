// The stage's start-up, page changes with their slide, and the upload on
// quit and focus loss, on a small scene of probe pages.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/WidgetTypes.hpp"
#include "effects/EffectsTypes.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "display/Timer.hpp"
#include "platform/AndroidInterface.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/PageInterface.hpp"
#include "shell/ShellTypes.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Utils::Log;

namespace {

// A page that writes down what the manager does to it.
class ProbePage final : public PageInterface {
public:
    explicit ProbePage(Engine::Node& node) : PageInterface(node) {}

    // The count goes up before the throw, so a test can tell that a failing hook did run; the base
    // part has finished by then too.
    void OnInit(int index) override {
        PageInterface::OnInit(index);
        ++inits;
        if (throwOnInit) throw std::runtime_error("probe OnInit");
    }
    // Each call is counted and its table recorded before the init check, so a repeated show would
    // be visible in shows, while the base OnShow runs once per page. init is set ahead of the
    // throw, so a page whose show failed still counts as initialised.
    void OnShow(const Hashtable& Para) override {
        ++shows;
        lastParaCount = Para.Count();
        lastPara = Para.Get("from");
        if (init) return;
        init = true;
        PageInterface::OnShow(Para);
        if (throwOnShow) throw std::runtime_error("probe OnShow");
    }
    void pageDispose() override {
        ++disposals;
        PageInterface::Dispose();
    }

    // Static because the page is created from its template and initialised inside the page change,
    // before a test could reach the instance. The values outlive a test, so SetUp clears them.
    static inline bool throwOnInit = false;
    static inline bool throwOnShow = false;
    // The -1 tells a page never shown from one shown with an empty table, which gives 0.
    int inits = 0, shows = 0, disposals = 0, lastParaCount = -1;
    Value lastPara;
};

// The order in Pages is the page index, counted from 0: index 3 is Probe4. The Music and Sound
// fields name children of the same template, so those names must match.
constexpr const char* kProbeScene = R"({
  "templates": {
    "ProbeStage": {"name": "ProbeStage",
      "behaviours": [{"type": "GameStage", "fields": {
        "Pages": ["Probe1", "Probe2", "Probe3", "Probe4"],
        "Music": {"child": "Music"}, "Sound": {"child": "Sound"}}}],
      "children": [{"name": "Music", "behaviours": [{"type": "MusicManage"}]},
                   {"name": "Sound", "behaviours": [{"type": "SoundManage"}]}]},
    "Probe1": {"name": "Probe1", "behaviours": [{"type": "ProbePage"}]},
    "Probe2": {"name": "Probe2", "behaviours": [{"type": "ProbePage"}]},
    "Probe3": {"name": "Probe3", "behaviours": [{"type": "ProbePage"}]},
    "Probe4": {"name": "Probe4", "behaviours": [{"type": "ProbePage"}]}
  }
})";

// A file that cannot be opened gives an empty string here, not an exception.
std::string readArt(const std::string& name) {
    std::ifstream in(std::string(BUBBLES_ART_DIR) + "/scenes/" + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// SetUp leaves a runtime with the types and templates loaded but no stage; a test calls start()
// before it uses manager() or current(), which read the stage handle unchecked.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProbePage::throwOnInit = ProbePage::throwOnShow = false;
        GameData::resetInstance();
        backend = &services.backend;
        backend->setFrameLength(1.0 / 60.0);
        runtime = std::make_unique<Engine::Runtime>(services);
        // The types are registered before the descriptions are loaded, because the descriptions
        // name their behaviours by these type strings, ProbePage among them.
        Engine::Scene& s = runtime->scene();
        Tavolin::Core::Display::registerDisplayTypes(s.behaviourTypes());
        Tavolin::Core::Display::registerWidgetTypes(s.behaviourTypes());
        registerEffectsTypes(s.behaviourTypes());
        registerShellTypes(s.behaviourTypes());
        s.behaviourTypes().add<ProbePage>("ProbePage");
        ASSERT_TRUE(Engine::loadSceneDescription(s, readArt("stage.json")));
        ASSERT_TRUE(Engine::loadSceneDescription(s, kProbeScene));
        s.mainCamera()->node().addBehaviour<ScreenAdaptation>();
    }
    // The stage goes first, while its scene still exists, then one more frame runs before the
    // runtime is destroyed. The handle is empty if the test never called start(), hence the check.
    // Resetting GameData last keeps one test's flags out of the next.
    void TearDown() override {
        if (Stage* st = stage.get()) st->Dispose();
        runtime->frame();
        runtime.reset();
        GameData::resetInstance();
    }

    // Init is called directly, so the first page is in place on return without a frame having run.
    // The handle is set before it, so that TearDown finds the stage even if Init throws.
    Stage& start() {
        Engine::Node* n = scene().instantiate("ProbeStage");
        Stage* st = n->behaviour<Stage>();
        stage = st;
        st->Init();
        return *st;
    }
    Engine::Scene& scene() { return runtime->scene(); }
    PageEffectsManager& manager() { return *stage.get()->pageManager; }
    ProbePage* current() { return dynamic_cast<ProbePage*>(manager().CurGameView.get()); }
    float cameraX() { return scene().mainCamera()->node().localPosition().x; }
    void seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer loses
        // none: 0.25 s is 15 frames, 0.1 s is 6.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) runtime->frame();
    }

    // Declared ahead of the references below, which bind to its members, and of runtime, which is
    // built on it; members are destroyed in reverse order, so the services outlive both.
    Engine::StandaloneServices services;
    Engine::MemoryPrefs& prefs = services.prefs;
    Engine::ManualDevice& device = services.device;
    Engine::Http& http = services.http;
    Engine::HeadlessBackend* backend = nullptr;
    std::unique_ptr<Engine::Runtime> runtime;
    Handle<Stage> stage;
};

TEST_F(StageTest, StartUpShowsTheMenuAtOnceThenStartsTheOnlineWork) {
    Stage& st = start();
    ProbePage* menu = current();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->PAGE_INDEX, GameConfig::MENU_INDEX);
    EXPECT_EQ(menu->inits, 1);
    EXPECT_EQ(menu->shows, 1);  // no slide for the very first page
    EXPECT_EQ(menu->lastParaCount, 0);
    EXPECT_EQ(menu->x(), 0);
    EXPECT_EQ(cameraX(), 0);
    EXPECT_EQ(ScreenAdaptation::curPage.get(), menu);
    EXPECT_TRUE(GameData::getInstance().Init);
    ASSERT_NE(st.bridge(), nullptr);
    EXPECT_EQ(st.bridge()->node().name(), "AndroidManager");

    // The device report and the configuration request wait 0.3 s.
    const std::size_t before = http.pending();
    // 15 frames, then 6 more below: 0.25 s is short of the delay and 0.35 s is past it. The
    // requests are compared with the count taken before, so any already pending at start-up do not
    // matter.
    seconds(0.25);
    EXPECT_EQ(http.pending(), before);
    EXPECT_TRUE(st.DelayTimer.get());
    seconds(0.1);
    EXPECT_FALSE(st.DelayTimer.get());
    EXPECT_GT(http.pending(), before);
}

TEST_F(StageTest, PagesSlideForwardAndBackAndSettleAtTheOrigin) {
    Stage& st = start();
    // A handle, not a plain pointer: the page is destroyed during the test, and the handle then
    // reads as empty.
    const Handle<ProbePage> menu = current();

    const Hashtable para{{"from", "menu"}};
    st.GoToPage(GameConfig::HELP_INDEX, &para);
    ProbePage* help = current();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->PAGE_INDEX, GameConfig::HELP_INDEX);
    EXPECT_EQ(help->inits, 1);
    // OnInit runs within GoToPage, but OnShow waits for the end of the slide.
    EXPECT_EQ(help->shows, 0);
    EXPECT_EQ(help->x(), 480);  // one screen to the right
    EXPECT_EQ(manager().PreGameView.get(), menu.get());
    EXPECT_EQ(manager().GAME_BEFORE_STATE, GameConfig::MENU_INDEX);
    EXPECT_EQ(manager().GAME_STATE, GameConfig::HELP_INDEX);

    seconds(0.25);
    // The page's 480 design units are 4.8 camera units. Half way, easeOutExpo gives 1 - 2^-5,
    // about 0.97, so the camera is near 4.65.
    EXPECT_GT(cameraX(), 4.0f);  // easeOutExpo: most of the way at half time
    EXPECT_LT(cameraX(), 4.8f);
    EXPECT_TRUE(menu.get());  // the old page lives until the slide ends
    seconds(0.3);
    EXPECT_FALSE(menu.get());
    EXPECT_EQ(help->shows, 1);
    EXPECT_EQ(help->lastPara.asText(), "menu");
    EXPECT_EQ(help->x(), 0);
    // Page and camera both return to 0 at the end, so the next slide starts from the origin again;
    // the camera's depth has to survive that.
    EXPECT_EQ(cameraX(), 0);
    EXPECT_EQ(scene().mainCamera()->node().localPosition().z, -10);

    // Back: from the left, no table given arrives as an empty one.
    st.BackToPage(GameConfig::MENU_INDEX);
    ProbePage* menu2 = current();
    EXPECT_EQ(menu2->x(), -480);
    seconds(0.25);
    EXPECT_LT(cameraX(), -4.0f);
    seconds(0.3);
    EXPECT_EQ(menu2->shows, 1);
    EXPECT_EQ(menu2->lastParaCount, 0);
    EXPECT_EQ(menu2->x(), 0);
    EXPECT_EQ(cameraX(), 0);
    EXPECT_FALSE(manager().PreGameView.get());
}

TEST_F(StageTest, AChangeDuringASlideKeepsOneLeavingPage) {
    Stage& st = start();
    const Handle<ProbePage> menu = current();
    st.GoToPage(GameConfig::HELP_INDEX);
    const Handle<ProbePage> help = current();
    seconds(0.1);
    st.GoToPage(GameConfig::HIGH_INDEX);
    // The first slide ended at once: the menu is gone, help was shown and
    // is now the leaving page.
    EXPECT_FALSE(menu.get());
    ASSERT_TRUE(help.get());
    // No frame ran since the second GoToPage, so cutting the slide short still gave help its
    // OnShow within that call.
    EXPECT_EQ(help.get()->shows, 1);
    EXPECT_EQ(manager().PreGameView.get(), help.get());
    seconds(0.6);
    EXPECT_FALSE(help.get());
    EXPECT_EQ(current()->PAGE_INDEX, GameConfig::HIGH_INDEX);
    EXPECT_EQ(current()->shows, 1);
    EXPECT_EQ(cameraX(), 0);
}

TEST_F(StageTest, FailuresInsidePageHooksAreDroppedAndTheChangeGoesOn) {
    Stage& st = start();
    // Set after start(), so the menu comes up normally and the failures fall on the help page
    // alone.
    ProbePage::throwOnInit = ProbePage::throwOnShow = true;
    st.GoToPage(GameConfig::HELP_INDEX);
    seconds(0.6);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->PAGE_INDEX, GameConfig::HELP_INDEX);
    EXPECT_EQ(current()->shows, 1);
    EXPECT_EQ(current()->x(), 0);
}

TEST_F(StageTest, TemplatesByNameAndTrace) {
    Stage& st = start();
    for (const char* type : {"Object", "Font", "Graphics"}) {
        Engine::Node* n = st.GetInstantiateObject(type);
        ASSERT_NE(n, nullptr) << type;
        scene().destroy(*n);
    }
    // An unknown name gives null, and an index one past the last page gives an empty name.
    EXPECT_EQ(st.GetInstantiateObject("Button"), nullptr);
    EXPECT_EQ(st.getPagePrefabs(3), "Probe4");
    EXPECT_EQ(st.getPagePrefabs(4), "");

    std::vector<std::string> lines;
    // Installed after start(), so start-up lines are not in the count.
    Tavolin::Core::Utils::ScopedLogSink sink([&](Tavolin::Core::Utils::LogLevel, std::string_view line) { lines.emplace_back(line); });
    Stage::Trace("shown", false);
    Stage::Trace("hidden", true);  // the debug switch is off
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "shown");
}

TEST_F(StageTest, QuitAndFocusLossUploadOnlyWhatIsDue) {
    Stage& st = start();
    GameData& store = GameData::getInstance();
    // No frame runs in this test after start(), so the delayed start-up requests cannot change the
    // count.
    const std::size_t before = http.pending();
    st.OnApplicationFocus(false);
    st.OnApplicationQuit();
    EXPECT_EQ(http.pending(), before);  // nothing due

    store.CanSubmitToServer[0] = true;
    st.OnApplicationFocus(true);  // regaining the focus does nothing
    EXPECT_EQ(http.pending(), before);
    st.OnApplicationFocus(false);
    EXPECT_EQ(http.pending(), before + 1);
    // The upload clears the flag, so the same entry is no longer due at the next focus loss or
    // quit.
    EXPECT_FALSE(store.CanSubmitToServer[0]);
}

}  // namespace
