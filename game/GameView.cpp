/*
 * Draws one running level and turns pointer and key input into aiming, swapping and shooting.
 * Input goes straight to the rules object, which answers with events on the page's channel; the
 * handlers route bubble events into updateBubble, which finds or makes the graphic for that bubble
 * and animates it. Rules work in field units and graphics in area units, so positions are scaled
 * by the area's width on the way. The graphics are kept in one map by the bubble's object id. Page
 * and rules are looked up again for each action, and a missing one makes that action do nothing.
 */
#include "game/GameView.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/EData.hpp"
#include "core/EventHandler.hpp"
#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "display/Sprite.hpp"
#include "effects/SoundBase.hpp"
#include "engine/Node.hpp"
#include "game/AimGuideView.hpp"
#include "game/Bubble.hpp"
#include "game/BubbleMessage.hpp"
#include "game/GameArea.hpp"
#include "game/GameChannel.hpp"
#include "game/GameMessage.hpp"
#include "game/IGamePage.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Point;

namespace {
// 180 divided by pi, which turns the arctangent's radians into the degrees used for the arm's
// rotation.
constexpr float kDegreesPerRadian = 57.295776f;
}  // namespace

// The map gets room for every grid slot plus the shot bubble. The aim guide is built last, so the
// first setShootingArm, called from initViewComponents, runs while the guide is still null; its
// check there is needed.
GameView::GameView(IGamePage& game, GameLogic& gameLogic)
    : _viewObject(&game), _pageObject(&game.pageObject()), _gameLogic(&gameLogic) {
    _bubbleVOs.reserve(static_cast<std::size_t>(gameLogic.numRows() * gameLogic.numCols() + 1));
    initViewComponents();
    addHandlers();
    _aimGuide = std::make_unique<AimGuideView>(game, gameLogic);
}

// An explicit Dispose may have come earlier; its flag turns this second call into a no-op.
GameView::~GameView() { Dispose(); }

// --- set-up -------------------------------------------------------------------

void GameView::initViewComponents() {
    IGamePage* game = page();
    if (!game) return;
    Sprite* area = game->gameArea();
    Sprite* arm = game->shootingArm();
    if (!area || !arm) {
        Log::error("GameView: the page has no game area or no shooting arm; the view draws nothing");
        return;
    }
    // The arm lies over the play field's input region, so it takes no pointer events itself and
    // the area's listeners do the work.
    arm->mouseEnabled(false);
    arm->mouseChildren(false);
    area->SetSourceWidth(GAME_AREA_WIDTH);
    area->SetSourceHeight(GAME_AREA_HEIGHT);
    // Half the area's width puts the arm on the field's centre line, matching the fixed x of 0.5
    // that setShootingArm reports to the rules.
    arm->x(area->x() + fieldScale() * 0.5f);
    area->addEventListener(MouseEvent::MOUSE_MOVE, handler<&GameView::onMouseMove>(this));
    // The handler's name says down, but it listens for the release: a press and its moves aim, and
    // letting go shoots.
    area->addEventListener(MouseEvent::MOUSE_UP, handler<&GameView::onMouseDown>(this));
    addPressHandlers();
    // Row graphics are numbered from 1, so the loop includes its upper bound.
    for (int i = 1; i <= IGamePage::NUM_ROW_GRAPHICS; ++i) {
        if (upcomingBubble* r = game->upcomingBubbleAt(i)) r->ChangeSymbolBubble("empty");
    }
    updateUpcomingBubbles("empty", NUM_BOTTOM_BUBBLES);
    _bubbleVOs.clear();
    // Besides turning the arm upright, this first call hands the rules the launcher's position,
    // which is known only from the page layout.
    setShootingArm(0);
}

// One field unit is the area's full width, for both axes. With an area 400 wide, a bubble at (0.5,
// 0.25) is drawn at (200, 100). Zero means there is no area, and callers that divide by the result
// must check for it.
float GameView::fieldScale() const {
    IGamePage* game = page();
    Sprite* area = game ? game->gameArea() : nullptr;
    return area ? area->width() : 0;
}

// Calls f(event name, handler) for every handler the view keeps on the page.
template <class F>
void GameView::forEachHandler(F&& f) {
    // addHandlers and removeHandlers both walk this list, so an event added here is registered and
    // removed without further changes.
    f(BubbleMessage::NOTIFY_BUBBLE_BURSTED, handler<&GameView::onBubbleBursted>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_DROPPED, handler<&GameView::onBubbleDropped>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_DISABLED, handler<&GameView::onBubbleDisabled>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_ENABLED, handler<&GameView::onBubbleEnabled>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED, handler<&GameView::onBubblePositionUpdated>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_SHOT, handler<&GameView::onBubbleShot>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_BOUNCED, handler<&GameView::onBubbleBounced>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_SNAPPED, handler<&GameView::onBubbleSnapped>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_TOUCHED, handler<&GameView::onBubbleTouched>(this));
    f(GameMessage::NOTIFY_SCORE_UPDATED, handler<&GameView::onScoreUpdated>(this));
    f(GameMessage::NOTIFY_NEW_ROWS, handler<&GameView::onNewRow>(this));
    f(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED, handler<&GameView::onUpcomingBubblesUpdated>(this));
    f(GameMessage::NOTIFY_BUBBLES_SWAPPED, handler<&GameView::onBubblesSwapped>(this));
}

void GameView::addHandlers() {
    IGamePage* game = page();
    // The flag keeps a repeated call from registering the handlers twice, which could draw and
    // sound each event double.
    if (!game || _handlersOn) return;
    GameChannel& c = game->gameChannel();
    forEachHandler([&c](std::string_view name, auto h) { c.addEventListener(name, h); });
    _handlersOn = true;
}

void GameView::removeHandlers() {
    IGamePage* game = page();
    if (!game || !_handlersOn) return;
    _handlersOn = false;
    GameChannel& c = game->gameChannel();
    forEachHandler([&c](std::string_view name, auto h) { c.removeEventListener(name, h); });
}

// --- aim and shot ---------------------------------------------------------------

void GameView::setShootingArm(float angle) {
    IGamePage* game = page();
    GameLogic* logic = _gameLogic.get();
    if (!game || !logic) return;
    Sprite* area = game->gameArea();
    Sprite* arm = game->shootingArm();
    // The width is a divisor below, so an area without one leaves both the arm and the rules
    // unchanged.
    const float w = fieldScale();
    if (!area || !arm || w <= 0) return;
    // The arm's height is measured from the area's top and divided by the width, not the height.
    // An arm 300 below the top of an area 400 wide is at y 0.75.
    logic->shootingArmPos(Point(0.5f, (arm->y() - area->y()) / w));
    logic->shootingArmAngle(angle);
    arm->rotation(angle);
    if (_aimGuide) _aimGuide->aimChanged();
}

void GameView::onMouseMove() {
    // A press that began on the preview belongs to the swap until it is released or cancelled, so
    // dragging away from it must not turn the arm.
    if (_pressIsSwap) return;
    IGamePage* game = page();
    Sprite* arm = game ? game->shootingArm() : nullptr;
    if (!arm) return;
    const auto& p = game->pageObject();
    const float px = p.mouseX();
    const float py = p.mouseY();
    // Written as a negated comparison so that a NaN coordinate is rejected along with a pointer at
    // or below the limit.
    if (!(py < POINTER_LIMIT_Y)) return;
    // Zero is straight up and positive leans right. A pointer 100 right of the arm and 100 above
    // it gives 100 / -100 = -1, an arctangent of -45 degrees and, negated, an angle of 45.
    const float angle = -std::atan((px - arm->x()) / (py - arm->y())) * kDegreesPerRadian;
    // A pointer exactly on the arm's origin makes 0 / 0, and the resulting NaN would otherwise
    // reach the rules and the arm's rotation.
    if (!std::isfinite(angle)) {
        Log::warning("GameView: no aim from the pointer at (" + std::to_string(px) + ", " + std::to_string(py) +
                     "), level with the launcher");
        return;
    }
    setShootingArm(angle);
}

void GameView::onMouseDown() {
    // The release that ends a swap press is used up here: the flag is cleared for the next press
    // and no shot leaves.
    if (std::exchange(_pressIsSwap, false)) return;
    IGamePage* game = page();
    GameLogic* logic = _gameLogic.get();
    if (!game || !logic) return;
    // The guide ends before the limit is tested, so a release below the limit, which fires
    // nothing, still ends the aim.
    if (_aimGuide) _aimGuide->aimEnded();
    if (!(game->pageObject().mouseY() < POINTER_LIMIT_Y)) return;
    // The shot takes the angle last set by a press, a move or a key; the release point itself does
    // not aim.
    logic->shoot();
}

// --- press, cancel, swap and keys --------------------------------------------------

void GameView::addPressHandlers() {
    Sprite* area = page() ? page()->gameArea() : nullptr;
    if (!area) return;
    // The press handlers sit on the area beside the move and release listeners, but are removed by
    // their own counterpart, removePressHandlers.
    area->addEventListener(MouseEvent::MOUSE_DOWN, handler<&GameView::onPress>(this));
    area->addEventListener(GameArea::POINTER_CANCEL, handler<&GameView::onPressCancelled>(this));
}

void GameView::removePressHandlers() {
    Sprite* area = page() ? page()->gameArea() : nullptr;
    if (!area) return;
    area->removeEventListener(MouseEvent::MOUSE_DOWN, handler<&GameView::onPress>(this));
    area->removeEventListener(GameArea::POINTER_CANCEL, handler<&GameView::onPressCancelled>(this));
}

bool GameView::pressOnPreview() const {
    IGamePage* game = page();
    const GameLogic* logic = _gameLogic.get();
    // Row graphic 1 is the preview of the next bubble, so it is the one that can be pressed to
    // swap.
    const upcomingBubble* preview = game ? game->upcomingBubbleAt(1) : nullptr;
    if (!preview || !logic) return false;
    // Within one bubble radius of its centre: a little more than the
    // preview's drawn ball, which is shown smaller.
    const float r = logic->bubbleRadius() * fieldScale();
    const auto& p = game->pageObject();
    const float dx = p.mouseX() - preview->x();
    const float dy = p.mouseY() - preview->y();
    // Squares are compared, which spares the root, and the edge counts as a hit. With a radius of
    // 20, a press 12 across and 16 down gives 144 + 256 = 400 and is still inside.
    return dx * dx + dy * dy <= r * r;
}

void GameView::onPress() {
    // The flag is set from the place of the press alone, whether or not the swap then succeeds. A
    // press on the preview during a flight therefore changes nothing and also neither aims nor
    // shoots.
    _pressIsSwap = pressOnPreview();
    if (_pressIsSwap) {
        swapBubbles();
        return;
    }
    // A press aims at once, because a touch may arrive without any move before it.
    onMouseMove();
}

void GameView::onPressCancelled() {
    // A flag left set here would make onMouseMove ignore the pointer until another press or
    // release.
    _pressIsSwap = false;
    // An aim that ends without a release (the focus went) fires nothing and
    // leaves no guide behind it.
    if (_aimGuide) _aimGuide->aimEnded();
}

bool GameView::swapBubbles() {
    GameLogic* logic = _gameLogic.get();
    // False when the rules object is gone as well as when the rules refuse the swap.
    return logic && logic->swapBubbles();
}

void GameView::onBubblesSwapped() {
    IGamePage* game = page();
    GameLogic* logic = _gameLogic.get();
    // By now the enabled and preview events of the same swap have been handled, so both graphics
    // already show their exchanged colours and only the motion is left to add.
    if (!game || !logic || logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) return;
    playSound(GameConfig::ButtonClip);
    // The launcher's new bubble glides over from the preview at full size
    // (not growing in as a new shot bubble does); the preview's new ball
    // pops in.
    Sprite* area = game->gameArea();
    const upcomingBubble* preview = game->upcomingBubbleAt(1);
    upcomingBubble* vo = logic->currentBubble() ? bubbleGraphic(*logic->currentBubble()) : nullptr;
    if (!area || !preview || !vo) return;
    const float w = fieldScale();
    // A quick second swap can come while the first glide is running; that one has to stop before
    // the graphic is moved back to the preview.
    endSwapGlide(*vo);
    // The preview is placed on the page but the bubble graphic is a child of the area, so the
    // area's origin is subtracted. A preview at x 60 with the area at x 20 starts the glide at 40.
    vo->SetFlashPostion(preview->x() - area->x(), preview->y() - area->y());
    const Point& home = logic->currentBubble()->pos();
    vo->snapTweenTo(SWAP_GLIDE_SECONDS, home.x() * w, home.y() * w);
    // Replaces the "appear" animation that the enabled event has just started on this graphic.
    vo->gotoAndPlay("idle");
}

// Needed wherever something else takes over the position: a glide still running would pull the
// graphic back towards the launcher.
void GameView::endSwapGlide(upcomingBubble& vo) { uTween::Stop(&vo, "move"); }

void GameView::turnShootingArm(float degrees) {
    const GameLogic* logic = _gameLogic.get();
    if (!logic) return;
    const float current = logic->shootingArmAngle();
    // Suppose the limit is 80. From 78 a turn of 5 gives 83 and is cut to 80. From 85, where the
    // pointer may have put it, the same turn stays at 85, while a turn of -5 gives 80.
    float next = current + degrees;
    // Only a turn outwards stops at the limit: an arm the pointer put
    // beyond it turns back from where it is.
    if (degrees > 0 && next > KEY_AIM_LIMIT) next = std::max(current, KEY_AIM_LIMIT);
    if (degrees < 0 && next < -KEY_AIM_LIMIT) next = std::min(current, -KEY_AIM_LIMIT);
    // An arm held at the limit yields the same angle again, and the guide need not be told of a
    // change.
    if (next != current) setShootingArm(next);
}

void GameView::fire() {
    // Unlike a pointer release, this has no position to test against the limit; it shoots along
    // the current angle.
    if (GameLogic* logic = _gameLogic.get()) logic->shoot();
}

// --- bubble events ---------------------------------------------------------------

upcomingBubble* GameView::bubbleGraphic(const Bubble& bubble) const {
    const auto it = _bubbleVOs.find(bubble.objectId());
    // Null covers two cases: a bubble that has no entry yet, and an entry whose graphic no longer
    // exists.
    return it == _bubbleVOs.end() ? nullptr : it->second.vo.get();
}

void GameView::place(upcomingBubble& vo, const Point& fieldPos) {
    // Multiplies y by the width too, since field units are the same length on both axes.
    const float w = fieldScale();
    vo.SetFlashPostion(fieldPos.x() * w, fieldPos.y() * w);
}

upcomingBubble* GameView::createBubbleUpcoming(Bubble& bubble) {
    IGamePage* game = page();
    Sprite* area = game ? game->gameArea() : nullptr;
    if (!area) return nullptr;
    upcomingBubble* vo = game->CreateSymbolBubble();
    if (!vo) return nullptr;
    area->addChild(vo, true);
    const float w = fieldScale();
    // The source size is the bubble's diameter: a radius of 0.05 in an area 400 wide gives 40 each
    // way.
    vo->SetSourceWidth(2 * bubble.radius() * w);
    vo->SetSourceHeight(2 * bubble.radius() * w);
    place(*vo, bubble.pos());
    insertBubbleGraphic(*vo, bubble);
    // Assigning a whole new entry also drops any burst call kept for an earlier graphic of this
    // bubble, which would still name the old one.
    _bubbleVOs[bubble.objectId()] = BubbleGraphic{vo, nullptr, nullptr, {}};
    return vo;
}

// The bubble's colour name is used directly as the symbol name, so each colour of a level needs a
// symbol of the same name.
void GameView::insertBubbleGraphic(upcomingBubble& vo, const Bubble& bubble) { vo.ChangeSymbolBubble(bubble.type()); }

void GameView::removeBubbleGraphic(upcomingBubble& vo) { vo.ChangeSymbolBubble("blank"); }

void GameView::updateBubble(Bubble& bubble, std::string_view message, const DynamicObjectRef& data) {
    GameLogic* logic = _gameLogic.get();
    // Bubble events count only while the level runs; those sent before the start or after a win or
    // loss draw and play nothing.
    if (!logic || logic->gameStatus() != GameLogic::GAME_STATUS_STARTED || !page()) return;

    // The first event about a bubble makes its graphic, whichever event that is. Later events find
    // it by object id, so a slot keeps one graphic while bubbles come and go in it.
    const auto found = _bubbleVOs.find(bubble.objectId());
    BubbleGraphic* entry = found == _bubbleVOs.end() ? nullptr : &found->second;
    upcomingBubble* vo = entry ? entry->vo.get() : nullptr;
    if (!vo) {
        entry = nullptr;  // making the graphic changes the entries
        vo = createBubbleUpcoming(bubble);
        if (!vo) return;
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_DISABLED) {
        return;  // the graphic stays until its burst animation
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_ENABLED || message == BubbleMessage::NOTIFY_BUBBLE_SNAPPED) {
        // The slot's graphic may still show the colour of the bubble that was there before, so the
        // symbol is set anew from the bubble's present type.
        removeBubbleGraphic(*vo);
        insertBubbleGraphic(*vo, bubble);
    }

    if (message == BubbleMessage::NOTIFY_BUBBLE_ENABLED) {
        place(*vo, bubble.pos());
        vo->gotoAndPlay("appear");
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED) {
        place(*vo, bubble.pos());
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_BURSTED) {
        scheduleBurst(bubble, *vo, entry, data, BUBBLE_BURST_INITIAL_DELAY, BUBBLE_BURST_PER_BUBBLE_DELAY);
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_DROPPED) {
        scheduleBurst(bubble, *vo, entry, data, BUBBLE_DROP_INITIAL_DELAY, BUBBLE_DROP_PER_BUBBLE_DELAY);
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_TOUCHED) {
        touch(bubble, *vo, data);
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_SHOT) {
        playSound(GameConfig::ShootClip);
        // A shot may leave before the swap glide has finished; from here on the position updates
        // of the flight move the graphic.
        endSwapGlide(*vo);
        vo->gotoAndPlay("idle");
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_SNAPPED) {
        const float w = fieldScale();
        // "from" is a point in field units. The graphic jumps there first, so that the glide into
        // the slot starts where the shot ended and not where this slot's graphic last stood.
        const Value from = data ? data->Get("from") : Value();
        if (from.is(Value::Kind::Point) && from.asPoint()) {
            vo->SetFlashPostion(from.asPoint()->x() * w, from.asPoint()->y() * w);
        } else {
            Log::warning("GameView: \"bubble_snapped\" without a \"from\" point; the bubble glides from where it is");
        }
        vo->snapTweenTo(BUBBLE_SNAP_TWEEN_DURATION, bubble.pos().x() * w, bubble.pos().y() * w);
        playSound(GameConfig::SnapClip);
        vo->gotoAndPlay("snap");
    } else if (message == BubbleMessage::NOTIFY_BUBBLE_BOUNCED) {
        playSound(GameConfig::BounceClip);
    }
    // "bubble_disenabled": the graphic stays until its burst animation.
}

void GameView::scheduleBurst(Bubble& bubble, upcomingBubble& vo, BubbleGraphic* entry, const DynamicObjectRef& data,
                             float initial, float each) {
    IGamePage* game = page();
    Timeout* scheduler = game ? game->timeoutObject() : nullptr;
    if (!scheduler) {
        Log::error("GameView: the page has no delayed-call scheduler; the burst is not shown");
        return;
    }
    const Value* index = data ? data->Find("burstIndex") : nullptr;
    // Without a usable index the bubble is treated as the first of its group and waits only the
    // initial delay.
    const int burstIndex = index && index->isNumber() ? index->asInt() : 0;
    Engine::Node& target = game->pageObject().node();
    // The caller passes null when the graphic was made during this same event; its entry exists by
    // now and is looked up afresh.
    if (!entry) {
        const auto it = _bubbleVOs.find(bubble.objectId());
        entry = it == _bubbleVOs.end() ? nullptr : &it->second;
    }
    if (entry && entry->vo.get() != &vo) entry = nullptr;  // not this graphic's entry: nothing kept
    // The index staggers the group. With an initial delay of 0.1 and 0.05 for each bubble, index 3
    // goes off after 0.1 + 3 * 0.05 = 0.25.
    scheduler->call(burstCall(entry, bubble, vo, target, burstIndex), initial + each * static_cast<float>(burstIndex));
}

DynamicObjectRef GameView::burstCall(BubbleGraphic* g, Bubble& bubble, upcomingBubble& vo, Engine::Node& target,
                                     int burstIndex) {
    // Only the entry holds the kept call and only the call its table, so
    // no pending call and no handler sees the index change; the bubble and
    // the graphic are the entry's own. Anything else gets a new call.
    const bool free = g && g->burstCall && g->burstCall.use_count() == 1 && g->burstPara &&
                      g->burstPara.use_count() == 2 && g->burstTarget == target.objectId();
    if (free) {
        // Of everything in the kept table only the index can differ from the last burst, so
        // overwriting it in place saves building two new records. If the field is not found, a
        // fresh call is made below.
        if (Value* index = g->burstPara->findInPlace("burstIndex")) {
            *index = Value(burstIndex);
            return g->burstCall;
        }
    }
    auto para = makeTable({{"bubble", Value(&bubble)}, {"vo", Value(&vo)}, {"burstIndex", burstIndex}});
    auto call = makeRecord({{"target", Value(&target)}, {"callbackType", "TimeOutBurst"}, {"callbackPara", para}});
    if (g) {
        // The call record already holds its own reference to the table, so moving this one into
        // the entry leaves exactly the two owners that the reuse test expects.
        g->burstPara = std::move(para);
        g->burstCall = call;
        // Remembered so that a call aimed at one page node is not reused for another.
        g->burstTarget = target.objectId();
    }
    // The returned reference is a second owner of the call. Until the scheduler lets go of it the
    // count stays above one, and another burst of this bubble gets a new call.
    return call;
}

void GameView::touch(Bubble& bubble, upcomingBubble& vo, const DynamicObjectRef& data) {
    if (!data) return;
    const Value dir = data->Get("dir");
    if (!dir.is(Value::Kind::Point) || !dir.asPoint()) {
        Log::warning("GameView: \"bubble_touched\" without a \"dir\" point; no push");
        return;
    }
    const Value amount = data->Get("amount");
    const Value distance = data->Get("distance");
    // A missing amount means no push at all, while a missing distance counts as 0, the nearest.
    const float a = amount.isNumber() ? amount.asFloat() : 0;
    const int k = distance.isNumber() ? distance.asInt() : 0;
    // The push fades with distance: full at 0, half at 1, a quarter at 3. Adding 1 also keeps the
    // divisor from being zero.
    const float push = a * BUBBLE_TOUCH_MAX_BOUNCE_AMOUNT * bubble.radius() / static_cast<float>(k + 1);
    const Point& d = *dir.asPoint();
    // The target position stays in field units here, unlike the positions given to snapTweenTo,
    // which are scaled first.
    auto record = makeRecord({{"distance", k},
                              {"tweenToPos", makePoint(bubble.pos().x() + d.x() * push, bubble.pos().y() + d.y() * push)},
                              {"bubble", Value(&bubble)}});
    vo.touchedTweenIn(record);
}

void GameView::playSound(int id) {
    IGamePage* game = page();
    // A page without a sound player simply stays silent.
    if (SoundBase* s = game ? game->soundPlayer() : nullptr) s->PlaySound(id, 1, 0, 0);
}

// --- the row of the preview and the shots-left markers ---------------------------

void GameView::updateUpcomingBubbles(std::string_view upcoming, int shotsLeft) {
    IGamePage* game = page();
    if (!game) return;
    // Graphic 1 serves twice, as the preview of the next colour and as the first marker of the row
    // handled below.
    if (upcomingBubble* preview = game->upcomingBubbleAt(1)) {
        preview->ChangeSymbolBubble(upcoming);
        preview->gotoAndPlay("appear");
    }
    for (int i = 0; i < IGamePage::NUM_ROW_GRAPHICS; ++i) {
        upcomingBubble* r = game->upcomingBubbleAt(i + 1);
        if (!r) continue;
        // Only a marker whose state has to change is played; otherwise each announcement would
        // restart the whole row. With two shots left, graphics 1 and 2 appear if hidden, and those
        // from 3 on burst if still showing.
        const bool showing = r->currentLabel == "appear" || r->currentLabel == "idle";
        if (i >= shotsLeft && showing) {
            r->gotoAndPlay("burst");
        } else if (i < shotsLeft && !showing) {
            r->gotoAndPlay("appear");
        }
    }
}

// --- handlers ----------------------------------------------------------------------

void GameView::fromEData(Event& e, std::string_view message) {
    // For events that carry a record: the bubble is its sender and the details are in its table. A
    // sender of another type is ignored.
    const EData* d = e.edata();
    Bubble* b = d ? TypeCast::to<Bubble>(d->sender()) : nullptr;
    if (!b) return;
    updateBubble(*b, message, d->data());
}

void GameView::fromBubble(Event& e, std::string_view message) {
    // For events whose payload is the bubble itself; there is no table, so updateBubble gets null
    // for the details.
    if (Bubble* b = e.data().asObject<Bubble>()) updateBubble(*b, message, nullptr);
}

// These four events carry a record and the five after them only the bubble. The helper must match
// how the event is sent, or no bubble is found and the event is dropped.
void GameView::onBubbleBursted(Event& e) { fromEData(e, BubbleMessage::NOTIFY_BUBBLE_BURSTED); }
void GameView::onBubbleDropped(Event& e) { fromEData(e, BubbleMessage::NOTIFY_BUBBLE_DROPPED); }
void GameView::onBubbleSnapped(Event& e) { fromEData(e, BubbleMessage::NOTIFY_BUBBLE_SNAPPED); }
void GameView::onBubbleTouched(Event& e) { fromEData(e, BubbleMessage::NOTIFY_BUBBLE_TOUCHED); }
void GameView::onBubbleEnabled(Event& e) { fromBubble(e, BubbleMessage::NOTIFY_BUBBLE_ENABLED); }
void GameView::onBubbleDisabled(Event& e) { fromBubble(e, BubbleMessage::NOTIFY_BUBBLE_DISABLED); }
void GameView::onBubblePositionUpdated(Event& e) { fromBubble(e, BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED); }
void GameView::onBubbleShot(Event& e) { fromBubble(e, BubbleMessage::NOTIFY_BUBBLE_SHOT); }
void GameView::onBubbleBounced(Event& e) { fromBubble(e, BubbleMessage::NOTIFY_BUBBLE_BOUNCED); }

void GameView::onScoreUpdated(Event& e) {
    const EData* d = e.edata();
    const Value v = d && d->data() ? d->data()->Get("newScore") : Value();
    IGamePage* game = page();
    // Shows the total carried by the event rather than adding up points, so a skipped event cannot
    // leave the display behind for good.
    if (game && v.isNumber()) game->score(v.asInt());
}

void GameView::onNewRow() { playSound(GameConfig::NewrowClip); }

void GameView::onUpcomingBubblesUpdated(Event& e) {
    const EData* d = e.edata();
    if (!d || !d->data()) return;
    const Value upcoming = d->data()->Get("upcoming");
    const Value left = d->data()->Get("left");
    // Both values are needed for one update of the row, so when either is unusable the row stays
    // as it was.
    if (!upcoming.is(Value::Kind::Text) || !left.isNumber()) {
        Log::warning("GameView: \"upcoming_bubbles_updated\" needs \"upcoming\" and \"left\"");
        return;
    }
    updateUpcomingBubbles(upcoming.asText(), left.asInt());
}

// --- teardown ----------------------------------------------------------------------

void GameView::removeAllBubbles() {
    // The map is emptied before any graphic is disposed, so a lookup made meanwhile finds no
    // half-removed entry and the loop's own container cannot change. The clear is there because a
    // moved-from map has no guaranteed content.
    auto graphics = std::move(_bubbleVOs);
    _bubbleVOs.clear();
    for (auto& [id, g] : graphics) {
        if (upcomingBubble* vo = g.vo.get()) vo->Dispose();
    }
}

void GameView::Dispose() {
    if (_disposed) return;
    // Set before the work starts, so a nested call returns at once.
    _disposed = true;
    // The guide was built on the same page and rules, so it goes first, while the view still
    // refers to both.
    _aimGuide.reset();
    removeAllBubbles();
    if (IGamePage* game = page()) {
        if (Sprite* area = game->gameArea()) {
            area->removeEventListener(MouseEvent::MOUSE_MOVE, handler<&GameView::onMouseMove>(this));
            area->removeEventListener(MouseEvent::MOUSE_UP, handler<&GameView::onMouseDown>(this));
        }
    }
    // The listeners are handled by separate pairs: move and release above, press and cancel here,
    // the channel's events next. Each pair needs the page and does nothing if it has gone.
    removePressHandlers();
    removeHandlers();
    // Let go last; an aim, swap or shot requested afterwards finds no rules object and returns
    // without effect.
    _gameLogic.reset();
}
