/*
 * Plays a level on the headless backend, with pointer input supplied by the caller. GamePlayScene
 * owns the services and the runtime, loads the scene description, puts a GamePlayPage on a stage
 * and seeds its random source. The page binds its parts from the scene and leaves building,
 * starting and releasing a level to its LevelAssembly. A caller checks ok(), calls startLevel on
 * the page and then advances time with step or the pointer methods, since nothing moves between
 * frames.
 */
#include "tools/GamePlayScene.hpp"

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ParaReader.hpp"
#include "display/Sprite.hpp"
#include "effects/EffectsTypes.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "game/GameTypes.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

constexpr const char* kClipNames[] = {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                      "BounceClip", "SnapClip",       "NewrowClip",     "BurstClip",      "BonusScoreClip",
                                      "LevelFailClip", "LevelChearClip", "BeginClip"};

}  // namespace

// --- the page -------------------------------------------------------------------

GamePlayPage::GamePlayPage(Engine::Node& node)
    : DisplayObjectContainer(node), _assembly(*this, node, _random, "GamePlayPage") {
    setRole(Role::Page);
}

GamePlayPage::~GamePlayPage() = default;

// The static tables are built on the first call and shared by all pages. Linking to the base
// class's table keeps the inherited messages reachable.
const Engine::MessageTable* GamePlayPage::messages() const {
    static const Engine::MessageEntry entries[] = {Engine::message<&GamePlayPage::TimeOutBurst>("TimeOutBurst")};
    static const Engine::MessageTable table{entries, DisplayObjectContainer::messages()};
    return &table;
}

void GamePlayPage::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    _gameArea = Para::part<Sprite>(fields, "GamePlayPage", "gameArea");
    _shootingArm = Para::part<Sprite>(fields, "GamePlayPage", "shootingArm");
    _buttomkuang = Para::part<DisplayObject>(fields, "GamePlayPage", "buttomkuang");
    _soundPlayer = Para::part<SoundManage>(fields, "GamePlayPage", "soundPlayer");
    if (const Value* v = fields.Find("scoreNum")) {
        // The field holds a node, so the script is looked up on it. A missing field or a value of
        // another type leaves the handle as it was.
        if (Engine::Node* n = v->asObject<Engine::Node>()) _scoreNum = n->behaviour<GameScoreScript>();
    }
    _assembly.bind(fields);
}

void GamePlayPage::OnInit() {
    Engine::Node& fc = node().scene().createNode("frameControl");
    DisplayObject& frameControl = fc.addBehaviour<DisplayObject>();
    addChild(&frameControl, true);
    frameControl.name("frameControl");
    // The assembly gets its frame-event carrier here, which is why OnInit comes before startLevel.
    _assembly.frameControl = &frameControl;
    // The parts keep where the scene put them.
    if (DisplayObject* bar = _buttomkuang.get()) addChild(bar, false);
    if (Sprite* arm = _shootingArm.get()) addChild(arm, false);
    if (Sprite* area = _gameArea.get()) {
        addChild(area, false);
        area->name("gameArea");
    }
    if (SoundManage* s = _soundPlayer.get()) addChild(s, false);
    if (GameScoreScript* digits = _scoreNum.get()) digits->init();
}

void GamePlayPage::score(int value) {
    // The old value is saved before the overwrite because the display needs both ends to count
    // from one to the other.
    const int old = _score;
    _score = value;
    LevelAssembly::showScore(_scoreNum.get(), old, value);
}

SoundBase* GamePlayPage::soundPlayer() { return _soundPlayer.get(); }

void GamePlayPage::startLevel(int level, int score, DynamicObjectRef constants) {
    // Releases any running level first, so calling this again replaces the level. On the first
    // call there is nothing to release.
    endLevel();
    _burstSteps.clear();
    // Sets the field directly instead of calling score(), so the digits start at this value rather
    // than counting up from the previous level's.
    _score = score;
    if (GameScoreScript* digits = _scoreNum.get()) digits->ReInit(score);
    _assembly.build(level, score, std::move(constants));
    _assembly.start();
}

void GamePlayPage::endLevel() {
    // Events are released while the level's objects still exist, then the objects themselves.
    _assembly.releaseEvents();
    _assembly.releaseLevel();
}

void GamePlayPage::TimeOutBurst(const Value& Para) {
    // An empty result means that no burst step was run, and nothing is recorded.
    if (const std::optional<LevelAssembly::BurstStep> step = _assembly.burst(Para)) {
        _burstSteps.push_back({node().scene().time(), step->burstIndex, step->skipped});
    }
}

void GamePlayPage::Dispose() {
    // Both disposal hooks lead here, so a page already marked as deleted returns at once.
    // Otherwise the level is released before the base class disposes of the page.
    if (display_mc_deleted) return;
    endLevel();
    DisplayObjectContainer::Dispose();
}

// --- the scene --------------------------------------------------------------------

std::string GamePlayScene::defaultScenePath() { return std::string(BUBBLES_ART_DIR) + "/scenes/game.json"; }

std::string GamePlayScene::readSceneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("GamePlayScene: cannot read the scene file " + path);
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GamePlayScene::GamePlayScene(std::string_view sceneJson, std::uint64_t seed) : _runtime(_services) {
    _services.backend.setFrameLength(FRAME_SECONDS);
    Engine::Scene& s = _runtime.scene();
    // Audio reads the scene's time, so sounds follow the stepped frames and not the wall clock.
    _services.audio.setTimeSource([&s] { return s.time(); });
    for (const char* clip : kClipNames) _services.audio.clips().add(Engine::Audio::AudioClip::placeholder(clip));
    build(sceneJson, seed);
}

void GamePlayScene::build(std::string_view sceneJson, std::uint64_t seed) {
    Engine::Scene& s = _runtime.scene();

    // The types are registered before the description is loaded, because it refers to behaviours
    // by name.
    Tavolin::Core::Display::registerDisplayTypes(s.behaviourTypes());
    registerEffectsTypes(s.behaviourTypes());
    registerGameTypes(s.behaviourTypes());
    s.behaviourTypes().add<GamePlayPage>("GamePlayPage");
    // Every early return leaves _page empty, which is how ok() reports the failure.
    if (!Engine::loadSceneDescription(s, sceneJson)) return;

    GamePlayStage& stage = s.createNode("Stage").addBehaviour<GamePlayStage>();
    _stage = &stage;
    Engine::Node* n = s.instantiate("GamePage");
    GamePlayPage* page = n ? n->behaviour<GamePlayPage>() : nullptr;
    if (!page) {
        Log::error("GamePlayScene: the scene has no \"GamePage\" template with a GamePlayPage");
        return;
    }
    // The page joins the stage before OnInit adds the page's own parts.
    stage.addChild(page, true);
    page->OnInit();
    // Replaces the default seed in the object that the page's constructor passed to the assembly.
    // No level has started yet, so the same seed gives the rules the same sequence from the first
    // draw.
    page->_random = Tavolin::Core::Utils::Pcg32(seed);
    _page = page;
}

GamePlayScene::~GamePlayScene() {
    // The level first, while the scene is whole.
    if (GamePlayPage* p = _page.get()) p->endLevel();
}

void GamePlayScene::step(int frames) {
    for (int i = 0; i < frames; ++i) _runtime.frame();
}

void GamePlayScene::press(float x, float y) {
    _services.backend.press(x, y);
    // One frame runs after each gesture, so a press, a move and a release are seen in separate
    // frames and not all at once.
    step();
}

void GamePlayScene::dragTo(float x, float y) {
    _services.backend.move(x, y);
    step();
}

void GamePlayScene::release(float x, float y) {
    _services.backend.release(x, y);
    step();
}

bool GamePlayScene::aimPoint(float angle, float& x, float& y) const {
    GamePlayPage* p = page();
    Sprite* arm = p ? p->shootingArm() : nullptr;
    if (!arm) return false;
    // The angle is in degrees from straight up, positive to the right, and y grows downwards. 0
    // gives a point 250 units above the launcher; 30 gives 125 to the right and about 216.5 above.
    const double a = static_cast<double>(angle) * std::numbers::pi / 180.0;
    x = arm->x() + static_cast<float>(250.0 * std::sin(a));
    y = arm->y() - static_cast<float>(250.0 * std::cos(a));
    return true;
}

void GamePlayScene::aimAndShoot(float angle) {
    float x = 0, y = 0;
    // The aim point is found before the press, so without a launcher no half-finished gesture is
    // left behind.
    if (!aimPoint(angle, x, y)) return;
    press(240, 300);
    dragTo(x, y);
    release(x, y);
}

void GamePlayScene::aimAt(float angle) {
    float x = 0, y = 0;
    if (!aimPoint(angle, x, y)) return;
    press(240, 300);
    // The pointer stays down here, so the caller has to call release to end the gesture.
    dragTo(x, y);
}

bool GamePlayScene::readyToShoot() const {
    const GamePlayPage* p = page();
    // Before startLevel there may be a page without a logic; that counts as not ready.
    const GameLogic* logic = p ? p->logic() : nullptr;
    return logic && logic->canShoot();
}
