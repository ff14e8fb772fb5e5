/*
 * Puts the moving parts of a level onto a page and takes them away again. The template names
 * arrive through bind(), build() turns them into graphics, scheduler, logic and view, and start()
 * sets the logic going. While the level runs, burst() carries out one delayed burst step and hands
 * its points back to the caller, and showScore() drives the digits. Teardown has two halves:
 * releaseEvents() silences the scheduler, input and listeners, and releaseLevel() disposes the
 * objects themselves.
 */
#include "game/LevelAssembly.hpp"

#include <utility>

#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ParaReader.hpp"
#include "display/Sprite.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "game/BottomRow.hpp"
#include "game/Bubble.hpp"
#include "game/EventTrace.hpp"
#include "game/GameArea.hpp"
#include "game/GameLogic.hpp"
#include "game/GameView.hpp"
#include "game/LevelConstants.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

LevelAssembly::LevelAssembly(IGamePage& page, const Engine::Node& pageNode,
                             Tavolin::Core::Utils::RandomSource& random, std::string_view owner)
    : _page(&page), _owner(owner), _channel(*this, pageNode, random) {}

// Defined here, where GameLogic and GameView are complete types, because the unique_ptr members
// need that to delete them.
LevelAssembly::~LevelAssembly() = default;

// Must run before build(): an empty link there means no bubble graphics or no scheduler, without a
// log line.
void LevelAssembly::bind(const Hashtable& fields) {
    Para::read(&fields, _owner, "currentBubble_link", currentBubble_link);
    Para::read(&fields, _owner, "Timeout_link", Timeout_link);
}

// --- build ------------------------------------------------------------------------

void LevelAssembly::build(int level, int score, DynamicObjectRef constants) {
    auto& page = _page->pageObject();
    Engine::Scene& scene = page.node().scene();
    // 1. The bottom row.
    for (std::size_t i = 0; i < BottomRow::SIZE; ++i) {
        upcomingBubble* g = createSymbolBubble();
        if (g) {
            page.addChild(g, true);
            BottomRow::place(*g, i);
        }
        // Graphic 0 is the launcher's bubble; graphics 1 and up land one index lower, so graphic 1
        // is upcomingBubbleAt(1). A graphic that could not be made still stores its null, which
        // keeps the later numbers from shifting.
        if (i == 0) {
            _currentBubble = g;
        } else {
            _upcomingBubbles[i - 1] = g;
        }
    }
    // 2. The scheduler.
    if (Engine::Node* n = Timeout_link.empty() ? nullptr : scene.instantiate(Timeout_link)) {
        if (Timeout* t = n->behaviour<Timeout>()) {
            page.addChild(t, true);
            t->init();
            _timeoutObject = t;
        } else {
            Log::error(_owner + ": the template \"" + Timeout_link + "\" has no Timeout");
            // The instance is of no use without its behaviour, so it is removed from the scene;
            // the level is then built without a scheduler.
            scene.destroy(*n);
        }
    }
    // 3. to 5. Constants, input, then the logic before the view.
    _gameplayConstants = constants ? std::move(constants) : LevelConstants::build(level);
    gameAreaInput(true);
    _gameLogic = std::make_unique<GameLogic>(_channel, _gameplayConstants, score, level);
    _gameView = std::make_unique<GameView>(*_page, *_gameLogic);
}

void LevelAssembly::start() {
    if (_gameLogic) _gameLogic->start();
}

// Returns null when the link is empty, the template cannot be instantiated or it lacks the
// behaviour. A graphic that is returned has no parent yet; the caller adds it.
upcomingBubble* LevelAssembly::createSymbolBubble() {
    if (currentBubble_link.empty()) return nullptr;
    Engine::Scene& scene = _page->pageObject().node().scene();
    Engine::Node* n = scene.instantiate(currentBubble_link);
    if (!n) return nullptr;
    auto* g = n->behaviour<upcomingBubble>();
    if (!g) {
        Log::error(_owner + ": the template \"" + currentBubble_link + "\" has no upcomingBubble");
        scene.destroy(*n);
    }
    return g;
}

upcomingBubble* LevelAssembly::upcomingBubbleAt(int number) const {
    // The range check comes before the cast: number 0 would otherwise become a huge unsigned
    // index.
    if (number < 1 || number > IGamePage::NUM_ROW_GRAPHICS) return nullptr;
    return _upcomingBubbles[static_cast<std::size_t>(number - 1)].get();
}

void LevelAssembly::gameAreaInput(bool on) {
    Sprite* area = _page->gameArea();
    if (auto* game = dynamic_cast<GameArea*>(area)) {
        game->input(on);  // its launcher pads as well
    } else if (area) {
        area->mouseChildren(on);
        area->mouseEnabled(on);
    }
}

// --- the burst steps ----------------------------------------------------------------

std::optional<LevelAssembly::BurstStep> LevelAssembly::burst(const Value& Para) {
    // Three outcomes: nothing for a bad table or a level already released, a step marked skipped
    // for a refilled slot, or a step with its graphic and points.
    if (!Para.is(Value::Kind::Table) || !Para.asTable()) {
        Log::error(_owner + ".TimeOutBurst: no table of \"bubble\", \"vo\" and \"burstIndex\"");
        return std::nullopt;
    }
    GameLogic* logic = _gameLogic.get();
    if (!logic) return std::nullopt;  // the level is gone; nothing to burst or score
    const Hashtable& p = *Para.asTable();
    const Bubble* bubble = p.Get("bubble").asObject<Bubble>();
    upcomingBubble* vo = p.Get("vo").asObject<upcomingBubble>();
    const Value index = p.Get("burstIndex");
    BurstStep step;
    step.burstIndex = index.isNumber() ? index.asInt() : 0;
    // Its slot has been filled since: the new bubble must not burst.
    if (bubble && bubble->enabled()) {
        step.skipped = true;
        return step;
    }
    playSound(GameConfig::BurstClip);
    // burstIndex counts from 0, so remainder 4 picks indices 4, 9, 14: every fifth bubble adds the
    // bonus sound to its burst sound.
    if (step.burstIndex % GameView::BONUS_SOUND_EVERY_BUBBLE == 4) playSound(GameConfig::BonusScoreClip);
    // Without a graphic the sounds have still played, but the step carries no graphic and no
    // points are asked for.
    if (!vo) return step;
    vo->gotoAndPlay("burst");
    step.graphic = vo;
    step.points = logic->getBubbleBurstPoints(step.burstIndex);
    return step;
}

void LevelAssembly::playSound(int id) {
    if (SoundBase* s = _page->soundPlayer()) s->PlaySound(id, 1, 0, 0);
}

// --- the score display -------------------------------------------------------------------

int LevelAssembly::countUpStep(int increase) { return increase < 150 ? 5 : increase / 30; }

void LevelAssembly::showScore(GameScoreScript* digits, int from, int to) {
    if (!digits) return;
    // A falling score is set at once, and never shown below 0; only a rise or an equal score goes
    // through the count-up.
    if (to < from) {
        digits->setNumber(to < 0 ? 0 : to);
        return;
    }
    const int increase = to - from;
    // The digits get the difference, not the target. From 1000 to 1600 the increase is 600 and the
    // step 600 / 30 = 20; below 150 the step stays at 5, which is also what 150 / 30 gives, so
    // there is no jump at the boundary.
    digits->TweenToNumber(increase, Hashtable{{"addNum", countUpStep(increase)}});
}

// --- release ------------------------------------------------------------------------------

void LevelAssembly::releaseEvents() {
    // The scheduler goes first, while the logic and view still exist, so its delayed calls end
    // before the objects they work on are released.
    if (Timeout* t = _timeoutObject.get()) {
        t->clearEvents();
        t->stop();
        t->Dispose();
    }
    _timeoutObject.reset();
    if (Sprite* area = _page->gameArea()) area->clearEvents();
    gameAreaInput(false);
    // No listener on frameControl: the logic's frame steps stop.
    if (DisplayObject* fc = frameControl.get()) fc->clearEvents();
    // The logic's, the view's and the page's own game listeners.
    _channel.clearEvents();
}

void LevelAssembly::releaseLevel() {
    // The view goes before the logic because it reads the logic and must not outlive it. Both are
    // disposed before either is deleted. Every pointer is checked and then reset, so a second call
    // finds nothing left to do.
    if (_gameView) _gameView->Dispose();
    if (_gameLogic) _gameLogic->Dispose();
    _gameView.reset();
    _gameLogic.reset();
    if (upcomingBubble* g = _currentBubble.get()) g->Dispose();
    _currentBubble.reset();
    for (Handle<upcomingBubble>& h : _upcomingBubbles) {
        if (upcomingBubble* g = h.get()) g->Dispose();
        h.reset();
    }
    _gameplayConstants.reset();
}

// --- the channel ----------------------------------------------------------------------------

DisplayObject* LevelAssembly::Channel::frameControlObject() const { return level_->frameControl.get(); }

void LevelAssembly::Channel::onDispatch(int, std::string_view eventName, const Value& data) {
    // Every event passes here: the trace is asked first, the page only then.
    const Engine::Scene& scene = pageNode().scene();
    if (!Engine::Trace::of(scene)) return;
    EventTrace::toTrace(scene, level_->logic(), eventName, data);
}

void LevelAssembly::Channel::stopMoveTweens() {
    // The bubbles' glides only: every bubble graphic lives under the game
    // area. A window sliding in over the page moves by a "move" tween too,
    // and stopping that one would leave the window without its handlers.
    Sprite* area = level_->_page->gameArea();
    if (!area) return;
    // Only direct children of the game area are visited, and only their "move" tween is named.
    for (int i = 0; i < area->numChildren(); ++i) uTween::Stop(area->getChildAt(i), "move");
}
