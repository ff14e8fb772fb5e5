#include "tools/GamePlayScene.hpp"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "display/DisplayTypes.hpp"
#include "display/ParaReader.hpp"
#include "display/Sprite.hpp"
#include "effects/EffectsTypes.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "game/BottomRow.hpp"
#include "game/Bubble.hpp"
#include "game/GameTypes.hpp"
#include "game/LevelConstants.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

constexpr const char* kClipNames[] = {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                      "BounceClip", "SnapClip",       "NewrowClip",     "BurstClip",      "BonusScoreClip",
                                      "LevelFailClip", "LevelChearClip", "BeginClip"};

std::string textField(const Hashtable& fields, std::string_view key) {
    const Value* v = fields.Find(key);
    if (v && v->is(Value::Kind::Text)) return v->asText();
    Log::error("GamePlayPage: the scene names no \"" + std::string(key) + "\" template");
    return {};
}

}  // namespace

// --- the page -------------------------------------------------------------------

GamePlayPage::GamePlayPage(Engine::Node& node) : DisplayObjectContainer(node) { setRole(Role::Page); }

GamePlayPage::~GamePlayPage() = default;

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
        if (Engine::Node* n = v->asObject<Engine::Node>()) _scoreNum = n->behaviour<GameScoreScript>();
    }
    currentBubble_link = textField(fields, "currentBubble_link");
    Timeout_link = textField(fields, "Timeout_link");
}

void GamePlayPage::OnInit() {
    Engine::Node& fc = node().scene().createNode("frameControl");
    DisplayObject& frameControl = fc.addBehaviour<DisplayObject>();
    addChild(&frameControl, true);
    frameControl.name("frameControl");
    _frameControl = &frameControl;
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
    const int old = _score;
    _score = value;
    GameScoreScript* digits = _scoreNum.get();
    if (!digits) return;
    if (value < old) {
        digits->setNumber(value < 0 ? 0 : value);
        return;
    }
    const int increase = value - old;
    digits->TweenToNumber(increase, Hashtable{{"addNum", increase < 150 ? 5 : increase / 30}});
}

upcomingBubble* GamePlayPage::CreateSymbolBubble() {
    if (currentBubble_link.empty()) return nullptr;
    Engine::Node* n = node().scene().instantiate(currentBubble_link);
    if (!n) return nullptr;
    auto* g = n->behaviour<upcomingBubble>();
    if (!g) {
        Log::error("GamePlayPage: template \"" + currentBubble_link + "\" has no upcomingBubble");
        node().scene().destroy(*n);
    }
    return g;
}

upcomingBubble* GamePlayPage::upcomingBubbleAt(int number) {
    if (number < 1 || number >= static_cast<int>(_row.size())) return nullptr;
    return _row[static_cast<std::size_t>(number)].get();
}

SoundBase* GamePlayPage::soundPlayer() { return _soundPlayer.get(); }

void GamePlayPage::startLevel(int level, int score, DynamicObjectRef constants) {
    endLevel();
    _burstSteps.clear();
    for (std::size_t i = 0; i < BottomRow::SIZE; ++i) {
        upcomingBubble* g = CreateSymbolBubble();
        if (g) {
            addChild(g, true);
            BottomRow::place(*g, i);
        }
        _row.emplace_back(g);
    }
    if (Engine::Node* n = Timeout_link.empty() ? nullptr : node().scene().instantiate(Timeout_link)) {
        if (Timeout* t = n->behaviour<Timeout>()) {
            addChild(t, true);
            t->init();
            _timeoutObject = t;
        } else {
            Log::error("GamePlayPage: template \"" + Timeout_link + "\" has no Timeout");
            node().scene().destroy(*n);
        }
    }
    if (!constants) constants = LevelConstants::build(level);
    if (Sprite* area = _gameArea.get()) {
        area->mouseChildren(true);
        area->mouseEnabled(true);
    }
    _score = score;
    if (GameScoreScript* digits = _scoreNum.get()) digits->ReInit(score);
    _gameLogic = std::make_unique<GameLogic>(_channel, std::move(constants), score, level);
    _gameView = std::make_unique<GameView>(*this, *_gameLogic);
    _gameLogic->start();
}

void GamePlayPage::endLevel() {
    if (Timeout* t = _timeoutObject.get()) {
        t->stop();
        t->Dispose();
    }
    _timeoutObject.reset();
    if (_gameView) _gameView->Dispose();
    if (_gameLogic) _gameLogic->Dispose();
    _gameView.reset();
    _gameLogic.reset();
    for (const Handle<upcomingBubble>& h : _row) {
        if (upcomingBubble* g = h.get()) g->Dispose();
    }
    _row.clear();
}

void GamePlayPage::TimeOutBurst(const Value& Para) {
    if (!Para.is(Value::Kind::Table) || !Para.asTable()) {
        Log::error("GamePlayPage.TimeOutBurst: no table of \"bubble\", \"vo\" and \"burstIndex\"");
        return;
    }
    const Hashtable& p = *Para.asTable();
    const Bubble* bubble = p.Get("bubble").asObject<Bubble>();
    upcomingBubble* vo = p.Get("vo").asObject<upcomingBubble>();
    const Value index = p.Get("burstIndex");
    const int burstIndex = index.isNumber() ? index.asInt() : 0;
    BurstStep step{node().scene().time(), burstIndex, false};
    if (bubble && bubble->enabled()) {
        step.skipped = true;
        _burstSteps.push_back(step);
        return;
    }
    _burstSteps.push_back(step);
    if (SoundManage* s = _soundPlayer.get()) {
        s->PlaySound(GameConfig::BurstClip, 1, 0, 0);
        if (burstIndex % GameView::BONUS_SOUND_EVERY_BUBBLE == 4) s->PlaySound(GameConfig::BonusScoreClip, 1, 0, 0);
    }
    if (vo) vo->gotoAndPlay("burst");
}

void GamePlayPage::Dispose() {
    if (display_mc_deleted) return;
    endLevel();
    DisplayObjectContainer::Dispose();
}

DisplayObject* GamePlayPage::Channel::frameControlObject() const { return page_->_frameControl.get(); }

void GamePlayPage::Channel::stopMoveTweens() { uTween::Stop("move"); }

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
    _services.audio.setTimeSource([&s] { return s.time(); });
    for (const char* clip : kClipNames) _services.audio.clips().add(Engine::Audio::AudioClip::placeholder(clip));
    build(sceneJson, seed);
}

void GamePlayScene::build(std::string_view sceneJson, std::uint64_t seed) {
    Engine::Scene& s = _runtime.scene();

    Tavolin::Core::Display::registerDisplayTypes(s.behaviourTypes());
    registerEffectsTypes(s.behaviourTypes());
    registerGameTypes(s.behaviourTypes());
    s.behaviourTypes().add<GamePlayPage>("GamePlayPage");
    if (!Engine::loadSceneDescription(s, sceneJson)) return;

    GamePlayStage& stage = s.createNode("Stage").addBehaviour<GamePlayStage>();
    _stage = &stage;
    Engine::Node* n = s.instantiate("GamePage");
    GamePlayPage* page = n ? n->behaviour<GamePlayPage>() : nullptr;
    if (!page) {
        Log::error("GamePlayScene: the scene has no \"GamePage\" template with a GamePlayPage");
        return;
    }
    stage.addChild(page, true);
    page->OnInit();
    page->_channel.seed(seed);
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

void GamePlayScene::aimAndShoot(float angle) {
    GamePlayPage* p = page();
    Sprite* arm = p ? p->shootingArm() : nullptr;
    if (!arm) return;
    const double a = static_cast<double>(angle) * std::numbers::pi / 180.0;
    const float x = arm->x() + static_cast<float>(250.0 * std::sin(a));
    const float y = arm->y() - static_cast<float>(250.0 * std::cos(a));
    press(240, 300);
    dragTo(x, y);
    release(x, y);
}

bool GamePlayScene::readyToShoot() const {
    const GamePlayPage* p = page();
    const GameLogic* logic = p ? p->logic() : nullptr;
    return logic && logic->canShoot();
}
