#include "game/MainPage.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/EData.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/DisplayObjectPool.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "display/Sprite.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/PopScore_style.hpp"
#include "effects/SoundManage.hpp"
#include "engine/MessageTable.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "game/GameLogic.hpp"
#include "game/GameMessage.hpp"
#include "game/GameView.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/PageParts.hpp"
#include "shell/PausedWin.hpp"
#include "shell/Popup.hpp"
#include "shell/Stage.hpp"
#include "shell/levelfail.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::DisplayObjectPool;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::Sprite;
namespace Para = Tavolin::Core::Display::Para;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Fonts::ImageText;
using Tavolin::Core::Utils::Log;

namespace {

constexpr std::string_view kOwner = "MainPage";

// 64 bits of the scene's source: the seed of a page's deals.
std::uint64_t dealSeed(Tavolin::Core::Utils::Pcg32& source) {
    const std::uint64_t high = source.next();
    return (high << 32) | source.next();
}

}  // namespace

MainPage::MainPage(Engine::Node& node)
    : PageInterface(node), _dealRandom(dealSeed(node.scene().random())), _assembly(*this, node, _dealRandom, kOwner) {
    keepsUpdating(true);  // held keys turn the launcher
}

MainPage::~MainPage() = default;

const Engine::MessageTable* MainPage::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&MainPage::TimeOutBurst>("TimeOutBurst"),
        Engine::message<&MainPage::handleCloseLevelTip>("handleCloseLevelTip"),
        Engine::message<&MainPage::PausedWinClose>("PausedWinClose"),
        Engine::message<&MainPage::levelNextWinClose>("levelNextWinClose"),
        Engine::message<&MainPage::levelLostWinClose>("levelLostWinClose"),
        Engine::message<&MainPage::NameEntryClose>(NameEntry::CLOSE_MESSAGE),
    };
    static const Engine::MessageTable table{entries, PageInterface::messages()};
    return &table;
}

void MainPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    scoreNum = Para::part<GameScoreScript>(fields, kOwner, "scoreNum");
    levelNum = Para::part<GameScoreScript>(fields, kOwner, "levelNum");
    HomeBtn = Para::part<SimpleButton>(fields, kOwner, "HomeBtn");
    SoundBtn = Para::part<SimpleButton>(fields, kOwner, "SoundBtn");
    SoundX = Para::node(fields, kOwner, "SoundX");
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    bestNum = Para::part<GameScoreScript>(fields, kOwner, "bestNum");
    _shootingArm = Para::part<Sprite>(fields, kOwner, "shootingArm");
    _gameArea = Para::part<Sprite>(fields, kOwner, "gameArea");
    _assembly.bind(fields);
    Para::read(&fields, kOwner, "popScore_link", popScore_link);
    Para::read(&fields, kOwner, "PausedWin_link", PausedWin_link);
    Para::read(&fields, kOwner, "LevelClear_link", LevelClear_link);
    Para::read(&fields, kOwner, "levelfail_link", levelfail_link);
    Para::read(&fields, kOwner, "LevelTip_link", LevelTip_link);
    Para::read(&fields, kOwner, "NameEntry_link", NameEntry_link);
}

// --- page life -------------------------------------------------------------------

template <class T>
T* MainPage::addLayer(const char* name) {
    Stage* stage = stageObject();
    Engine::Node* n = stage ? stage->GetObject() : nullptr;
    if (!n) n = &node().scene().createNode(name);
    T& layer = n->addBehaviour<T>();
    addChild(&layer, true);
    // After adding: addChild gives every child a fresh node name.
    layer.name(name);
    return &layer;
}

void MainPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    Stage* stage = stageObject();
    if (MusicManage* music = stage ? stage->Music.get() : nullptr) music->Pause();
    PageParts::showSoundMark(SoundX.get());

    particleSprite = addLayer<DisplayObjectContainer>("particleSprite");
    TimerParent = addLayer<DisplayObjectContainer>("TimerParent");
    ScoreParent = addLayer<DisplayObjectContainer>("ScoreParent");
    _assembly.frameControl = addLayer<DisplayObject>("frameControl");

    // The frame goes up by the cut-off height twice (fitting, then once
    // more, less 2 when the cut is above 2): the visible design space ends
    // that far above the design's bottom. The bar's digits and buttons are
    // child nodes of the frame and move with it; the buttons then join the
    // page where they now stand, so they take the pointer as page parts.
    PageParts::layoutBottom(*this, nullptr, buttomkuang.get());
    if (SimpleButton* b = HomeBtn.get()) addChild(b, false);
    if (SimpleButton* b = SoundBtn.get()) addChild(b, false);

    _level = 0;
    if (GameScoreScript* digits = scoreNum.get()) digits->init();
    if (GameScoreScript* digits = levelNum.get()) digits->init();

    if (Sprite* arm = _shootingArm.get()) addChild(arm, false);
    if (Sprite* area = _gameArea.get()) {
        addChild(area, false);
        area->name("gameArea");
    }

    GameData& store = GameData::getInstance();
    highscores = store.getHighScore(store.scoreMode_Index);
    _best = highscores;
    const std::string me = store.playerName();
    for (const Engine::ScoreEntry& run : store.scoreTable().entries()) {
        if (run.name == me) {
            _best = std::max(_best, run.score);
            break;  // best first
        }
    }
    PageParts::showNumber(bestNum.get(), _best);
}

void MainPage::OnShow(const Hashtable& Para) {
    if (init) return;
    init = true;
    PageName = "MainPage";
    PageInterface::OnShow(Para);
    if (SimpleButton* b = HomeBtn.get()) b->addEventListener(MouseEvent::MOUSE_UP, handler<&MainPage::HomeBtnHandle>(this));
    if (SimpleButton* b = SoundBtn.get()) b->addEventListener(MouseEvent::MOUSE_UP, handler<&MainPage::SoundBtnHandle>(this));
    const Value go = Para.Get(CONTINUE_PARA);
    if (go.is(Value::Kind::Bool) && go.asBool() && continueRun()) return;
    startAtLevel(Para.Get(START_LEVEL_PARA));
    showNextLevelTip();
}

// --- windows ------------------------------------------------------------------------

template <class W>
W* MainPage::openWindow(const std::string& link) {
    Engine::Node* n = link.empty() ? nullptr : node().scene().instantiate(link);
    W* window = n ? n->behaviour<W>() : nullptr;
    if (!window) {
        Log::error("MainPage: the window template \"" + link + "\" gives no window of the right kind");
        if (n) node().scene().destroy(*n);
        return nullptr;
    }
    // At the design position the template gives (the window took it when
    // bound): it animates from and to that place.
    addChild(window, true);
    return window;
}

void MainPage::disposeWindow(DisplayObject* window) {
    if (auto* w = dynamic_cast<WindowsBase*>(window)) w->windowDispose();
}

// --- the level series ---------------------------------------------------------------

void MainPage::showNextLevelTip() {
    level(_level + 1);
    if (LevelTip* tip = openWindow<LevelTip>(LevelTip_link)) {
        LevelTip_Object = tip;
        tip->init(_level);
    }
    playSound(GameConfig::BeginClip);
    GameData& store = GameData::getInstance();
    if (!store.ShowMainAd) store.HideAd();
}

void MainPage::handleCloseLevelTip() {
    disposeWindow(LevelTip_Object.get());
    LevelTip_Object.reset();
    nextLevel();
}

void MainPage::nextLevel() {
    _assembly.build(_level, _score);
    _assembly.channel().addEventListener(GameMessage::NOTIFY_GAME_OVER, handler<&MainPage::HandleGameOver>(this));
    _assembly.channel().addEventListener(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED, handler<&MainPage::saveRun>(this));
    _assembly.start();
}

void MainPage::HandleGameOver(Event& e) {
    _assembly.channel().removeEventListener(GameMessage::NOTIFY_GAME_OVER, handler<&MainPage::HandleGameOver>(this));
    bool won = false;
    if (const EData* d = e.edata(); d && d->data()) {
        const Value w = d->data()->Get("won");
        won = w.is(Value::Kind::Bool) && w.asBool();
    }
    keepRunAtLevelEnd(won);
    if (won) {
        Timeout* t = timeoutObject();
        if (t && t->doNum() > 0) {
            // The level is released only once its last burst step has run.
            t->addEventListener(Timeout::TIMEOUT_COMPLETED, handler<&MainPage::timeoutCompletedHandle>(this));
        } else {
            // Nothing pending: no completion will come to release it.
            DisposeEvent();
        }
        playSound(GameConfig::LevelChearClip);
        ShowLevelWin();
    } else {
        playSound(GameConfig::LevelFailClip);
        ShowLevelLost();
    }
}

void MainPage::ShowLevelWin() {
    GameData& store = GameData::getInstance();
    store.saveHighSore(store.scoreMode_Index, _score, true);
    if (!store.ShowMainAd) store.ShowAd();
    if (LevelClear* w = openWindow<LevelClear>(LevelClear_link)) {
        LevelClear_Object = w;
        w->init(_level, _score);
    }
}

void MainPage::ShowLevelLost() {
    GameData& store = GameData::getInstance();
    store.saveHighSore(store.scoreMode_Index, _score, true);
    if (!store.ShowMainAd) store.ShowAd();
    DisposeEvent();
    if (const std::optional<Engine::ScoreEntry> run = std::exchange(_enteredRun, std::nullopt)) {
        if (NameEntry* w = openWindow<NameEntry>(NameEntry_link)) {
            NameEntry_Object = w;
            w->init(*run, _enteredPlace);
            return;
        }
    }
    openLevelFail();
}

void MainPage::openLevelFail() {
    if (levelfail* w = openWindow<levelfail>(levelfail_link)) {
        levelfail_object = w;
        w->init(_level, _score);
    }
}

void MainPage::NameEntryClose(const Value&) {
    disposeWindow(NameEntry_Object.get());
    NameEntry_Object.reset();
    openLevelFail();
}

void MainPage::levelNextWinClose(const Value&) {
    disposeWindow(LevelClear_Object.get());
    LevelClear_Object.reset();
    // "next" can come before the last burst step of the winning shot has
    // run; the old scheduler must not outlive its level (its completion
    // would release the next one).
    if (timeoutObject()) DisposeEvent();
    DisposeLevel();
    showNextLevelTip();
}

void MainPage::levelLostWinClose(const Value& type) {
    disposeWindow(levelfail_object.get());
    levelfail_object.reset();
    DisposeLevel();
    if (Para::textOf(type) == "again") {
        // Directly, not through the properties: no count-down, no display
        // of level 0; both displays start over.
        _score = 0;
        _level = 0;
        if (GameScoreScript* digits = scoreNum.get()) digits->ReInit(0);
        if (GameScoreScript* digits = levelNum.get()) digits->ReInit(0);
        showNextLevelTip();
        return;
    }
    if (Stage* s = stageObject()) s->BackToPage(GameConfig::MENU_INDEX);
}

void MainPage::timeoutCompletedHandle() {
    if (Timeout* t = timeoutObject()) {
        t->removeEventListener(Timeout::TIMEOUT_COMPLETED, handler<&MainPage::timeoutCompletedHandle>(this));
    }
    DisposeEvent();
}

void MainPage::TimeOutBurst(const Value& Para) {
    const std::optional<LevelAssembly::BurstStep> step = _assembly.burst(Para);
    const upcomingBubble* vo = step ? step->graphic : nullptr;
    if (!vo) return;  // nothing burst
    HandlePopScore(step->points, vo->x() + vo->width() * 0.5f, vo->y() + vo->height() * 0.5f);
}

void MainPage::HandlePopScore(int tscore, float xx, float yy) {
    DisplayObjectContainer* holder = ScoreParent.get();
    auto* pop = holder ? DisplayObjectPool::of(node().scene()).take<PopScore_style>(popScore_link) : nullptr;
    if (!pop) return;
    pop->init(tscore);
    holder->addChild(pop, true);
    pop->SetFlashPostion(xx, yy);
}

DisplayObjectContainer& MainPage::pageObject() { return *this; }

SoundBase* MainPage::soundPlayer() {
    Stage* stage = stageObject();
    return stage ? stage->Sound.get() : nullptr;
}

void MainPage::playSound(int id) {
    if (SoundBase* s = soundPlayer()) s->PlaySound(id, 1, 0, 0);
}

// --- score and level --------------------------------------------------------------------

void MainPage::level(int v) {
    _level = v;
    if (GameScoreScript* digits = levelNum.get()) digits->setNumber(v);
}

void MainPage::score(int value) {
    const int old = _score;
    BeforeScore = old;
    _score = value;
    LevelAssembly::showScore(scoreNum.get(), old, value);
    if (value < old) {
        BeforeScore = value;
        if (value <= 0) {
            BeforeScore = 0;
            _score = 0;
        }
        return;
    }
    if (highscores < _score) {
        if (!newRecord) {
            if (highscores != 0) {
                showNewRecord();
            } else {
                // A first-ever best: no banner.
                newRecord = true;
            }
        }
        highscores = _score;
    }
    if (_score > _best) {
        _best = _score;
        if (GameScoreScript* digits = bestNum.get()) digits->setNumber(_best);
    }
}

void MainPage::showNewRecord() {
    newRecord = true;
    if (Engine::Trace* t = Engine::Trace::of(node().scene())) t->newRecord(_score);
    const Hashtable para{{"offY", -15.0f}, {"fontWidth", 15.0f},  {"sortLayer", "win"},
                         {"sortId", 21},   {"scale", 0.9f},       {"rowWidth", 1000.0f},
                         {"align", ImageText::alignCenter}};
    ShowTip("font2", NEW_RECORD_TEXT, &para);
}

// --- controls ------------------------------------------------------------------------------

void MainPage::setGameAreaInput(bool on) { _assembly.gameAreaInput(on); }

void MainPage::HomeBtnHandle() {
    // Not between levels, not while the last shot's bursts still play, and
    // not twice.
    Timeout* t = timeoutObject();
    if (!t || t->doNum() != 0 || PausedWin_Object) return;
    playSound(GameConfig::ButtonClip);
    // Only the input stops: a flying shot completes behind the window.
    setGameAreaInput(false);
    if (SimpleButton* b = HomeBtn.get()) b->mouseEnabled(false);
    if (PausedWin* w = openWindow<PausedWin>(PausedWin_link)) {
        PausedWin_Object = w;
        w->init(_level);
    }
    GameData& store = GameData::getInstance();
    if (!store.ShowMainAd) store.ShowAd();
}

void MainPage::PausedWinClose(const Value& Type) {
    disposeWindow(PausedWin_Object.get());
    PausedWin_Object.reset();
    if (Para::textOf(Type) == "resume") {
        setGameAreaInput(true);
        if (SimpleButton* b = HomeBtn.get()) b->mouseEnabled(true);
        GameData& store = GameData::getInstance();
        if (!store.ShowMainAd) store.HideAd();
        return;
    }
    DisposeEvent();
    DisposeLevel();
    if (Stage* s = stageObject()) s->BackToPage(GameConfig::MENU_INDEX);
}

void MainPage::SoundBtnHandle() {
    playSound(GameConfig::ButtonClip);
    GameData& store = GameData::getInstance();
    const bool on = !store.sound;
    store.sound = on;
    store.music = on;
    PageParts::showSoundMark(SoundX.get());
    SoundSelectHandle();
}

// --- keys, buttons and the focus ------------------------------------------------------------

bool MainPage::playing() const {
    const GameLogic* logic = gameLogic();
    const bool running = logic && logic->gameStatus() == GameLogic::GAME_STATUS_STARTED && _assembly.timeoutObject();
    return running && !PausedWin_Object && !LevelClear_Object && !levelfail_object && !LevelTip_Object && !PopupObj;
}

bool MainPage::OnKey(const Engine::KeyEvent& event) {
    using Action = PlayKeys::Action;
    const Action action = PlayKeys::actionOf(event.key);
    const bool press = event.kind == Engine::KeyEvent::Kind::Press && !event.repeat;
    if (!playing()) {
        // The keys that opened the pause window close it again, as its
        // resume button does (which acts once the window is in); Escape and
        // B are the base's "back", which resumes as well.
        const bool resumeKey = event.key == Engine::Key::P || event.key == Engine::Key::PadStart;
        if (PausedWin* w = PausedWin_Object.get(); w && resumeKey) {
            SimpleButton* resume = w->resumeBtn.get();
            if (press && resume) resume->dispatch(MouseEvent::MOUSE_UP);
            return true;
        }
        return PageInterface::OnKey(event);
    }
    if (action == Action::None) return PageInterface::OnKey(event);
    // A held key turns by its held state (onUpdate); firing, swapping and
    // pausing happen once per press, never on the system's repeats.
    if (!press) return true;
    GameView* view = gameView();
    switch (action) {
        case Action::TurnLeft:
            if (view) view->turnShootingArm(-PlayKeys::STEP);
            break;
        case Action::TurnRight:
            if (view) view->turnShootingArm(PlayKeys::STEP);
            break;
        case Action::Fire:
            if (view) view->fire();
            break;
        case Action::Swap:
            if (view) view->swapBubbles();
            break;
        case Action::Pause: HomeBtnHandle(); break;
        case Action::None: break;
    }
    return true;
}

void MainPage::OnFocusLost() {
    if (!playing()) return;
    HomeBtnHandle();
    _pauseWhenIdle = !PausedWin_Object;
}

void MainPage::pauseOnceIdle() {
    if (!playing()) {
        // Paused, or the level is over: nothing left to pause.
        _pauseWhenIdle = false;
        return;
    }
    const Timeout* t = timeoutObject();
    if (t && t->doNum() != 0) return;
    _pauseWhenIdle = false;
    HomeBtnHandle();
}

// Out of play, with no pause waiting for its moment, the per-frame work only
// lets go of the held turn (at once, the first frame): nothing is due.
bool MainPage::needsNextFrame() const { return framePaced() || _pauseWhenIdle || playing(); }

void MainPage::onUpdate() {
    PageInterface::onUpdate();
    if (_pauseWhenIdle) pauseOnceIdle();
    if (!playing()) {
        _keys.reset();
        return;
    }
    Engine::Scene& scene = node().scene();
    const float degrees = _keys.turn(scene, scene.deltaTime());
    if (degrees == 0) return;
    if (GameView* view = gameView()) view->turnShootingArm(degrees);
}

// --- release -----------------------------------------------------------------------------------

// The scheduler, the game area, the frame control and the rules' channel
// (with the page's own "game_over" handler) lose their listeners.
void MainPage::DisposeEvent() { _assembly.releaseEvents(); }

void MainPage::DisposeLevel() { _assembly.releaseLevel(); }

void MainPage::removeButtonHandlers() {
    if (SimpleButton* b = HomeBtn.get()) b->removeEventListener(MouseEvent::MOUSE_UP, handler<&MainPage::HomeBtnHandle>(this));
    if (SimpleButton* b = SoundBtn.get()) b->removeEventListener(MouseEvent::MOUSE_UP, handler<&MainPage::SoundBtnHandle>(this));
}

void MainPage::Dispose() {
    if (display_mc_deleted) return;
    Stage* stage = stageObject();
    if (MusicManage* music = stage ? stage->Music.get() : nullptr) music->Resume();
    MusicSelectHandle();
    removeButtonHandlers();
    // A level still running (the page replaced or the game ending mid-level)
    // goes before the display tree: the view's graphics live in it.
    DisposeEvent();
    DisposeLevel();
    PageInterface::Dispose();
}
