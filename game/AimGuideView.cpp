/*
 * Turns aim changes and channel events into a path of dots and a ghost bubble on a layer of the
 * game area. The constructor builds the layer with its pool of dots and ghosts, then registers the
 * handlers. During an aim, refresh predicts again if its inputs changed, and placeDots and
 * showGhost lay out that result; otherwise the earlier layout is shown as it stands. Field events
 * mark the prediction stale through _fieldChanged. Dispose takes the handlers off and ends the
 * layer, after which nothing more is drawn.
 */
#include "game/AimGuideView.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/Sprite.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/services/Prefs.hpp"
#include "game/Bubble.hpp"
#include "game/BubbleMessage.hpp"
#include "game/GameChannel.hpp"
#include "game/GameMessage.hpp"
#include "game/IGamePage.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::Sprite;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Point;

AimGuideView::AimGuideView(IGamePage& page, GameLogic& logic)
    : _page(&page), _pageObject(&page.pageObject()), _logic(&logic) {
    build();
    IGamePage* game = this->page();
    if (!game) return;
    GameChannel& c = game->gameChannel();
    forEachHandler([&c](std::string_view name, auto h) { c.addEventListener(name, h); });
    _handlersOn = true;
}

AimGuideView::~AimGuideView() { Dispose(); }

// One list serves both adding and removing, so the names and handlers taken off match those put
// on.
template <class F>
void AimGuideView::forEachHandler(F&& f) {
    f(BubbleMessage::NOTIFY_BUBBLE_SHOT, handler<&AimGuideView::onShot>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_ENABLED, handler<&AimGuideView::onBubbleChanged>(this));
    f(BubbleMessage::NOTIFY_BUBBLE_DISABLED, handler<&AimGuideView::onBubbleChanged>(this));
    f(GameMessage::NOTIFY_NEW_ROWS, handler<&AimGuideView::onNewRow>(this));
    f(GameMessage::NOTIFY_GAME_OVER, handler<&AimGuideView::onGameOver>(this));
}

// --- set-up ---------------------------------------------------------------------

void AimGuideView::build() {
    IGamePage* game = page();
    GameLogic* logic = _logic.get();
    Sprite* area = game ? game->gameArea() : nullptr;
    if (!area || !logic) {
        Log::error("AimGuideView: the page has no game area; no aim guide");
        return;
    }
    Engine::Scene& scene = game->pageObject().node().scene();
    Engine::Node& layerNode = scene.createNode("aimGuide");
    DisplayObjectContainer& layer = layerNode.addBehaviour<DisplayObjectContainer>();
    area->addChild(&layer, true);
    layer.name("aimGuide");
    // The layer lies in the area the player aims in, so it and its children stay out of pointer
    // input.
    layer.mouseEnabled(false);
    layer.mouseChildren(false);
    _layer = &layer;

    _dots.reserve(MAX_DOTS);
    for (int i = 0; i < MAX_DOTS; ++i) {
        Engine::Node* n = scene.instantiate(DOT_LINK);
        DisplayObject* dot = n ? n->behaviour<DisplayObject>() : nullptr;
        if (!dot) {
            Log::error("AimGuideView: no dot from the template \"" + std::string(DOT_LINK) +
                       "\"; the aim guide shows no path");
            if (n) scene.destroy(*n);
            // Dots are all or none: with the list empty, placeDots places nothing, while the
            // ghosts still work. Dots made before the failure stay hidden in the layer.
            _dots.clear();
            break;
        }
        layer.addChild(dot, true);
        dot->visible(false);
        _dots.emplace_back(dot);
    }

    const float w = area->width();
    const std::vector<std::string>& types = logic->bubbleTypes();
    _ghosts.reserve(types.size());
    for (const std::string& type : types) {
        upcomingBubble* g = game->CreateSymbolBubble();
        // Stopping here keeps each ghost at the index of its type; skipping one would shift later
        // ghosts to the wrong colour. showGhost checks the list's size for types left without one.
        if (!g) break;  // logged by the page
        layer.addChild(g, true);
        // The radius is a fraction of the area's width: 0.05 on an area 480 wide gives a ghost 48
        // across.
        g->SetSourceWidth(2 * logic->bubbleRadius() * w);
        g->SetSourceHeight(2 * logic->bubbleRadius() * w);
        g->ChangeSymbolBubble(type);
        g->alpha(GHOST_ALPHA);
        g->visible(false);
        _ghosts.emplace_back(g);
    }
    layer.visible(false);
}

bool AimGuideView::settingOn() const {
    IGamePage* game = page();
    if (!game) return false;
    const Engine::Scene& scene = game->pageObject().node().scene();
    if (!scene.hasServices()) return true;
    const int v = scene.services().prefs.getInt(SETTING_KEY, 1);
    if (v == 0) return false;
    if (v != 1) {
        if (!_settingReported) {
            _settingReported = true;
            Log::warning("AimGuideView: the setting \"" + std::string(SETTING_KEY) + "\" holds " + std::to_string(v) +
                         " (1 on, 0 off); the aim guide stays on");
        }
    }
    return true;
}

// --- aim ---------------------------------------------------------------------------

void AimGuideView::aimChanged() {
    GameLogic* logic = _logic.get();
    if (_disposed || !logic || !_layer) return;
    // In flight (or with the level over) there is nothing to aim; the shot
    // has hidden the guide already.
    if (!logic->canShoot()) return;
    if (!_aiming) {
        // An off answer is held in _suppressed, so further turns of the same aim return here
        // without reading the store again.
        if (_suppressed || !settingOn()) {
            _suppressed = true;
            return;
        }
        _aiming = true;
    }
    refresh();
}

void AimGuideView::aimEnded() {
    // Clearing both flags makes the next aimChanged begin a new aim and read the setting again.
    // The prediction is kept, so the same angle over an unchanged field just shows the layer.
    _aiming = false;
    _suppressed = false;
    hide();
}

bool AimGuideView::shown() const {
    const DisplayObjectContainer* layer = _layer.get();
    return layer && layer->visible();
}

const DisplayObject* AimGuideView::dot(int i) const {
    return i >= 0 && i < static_cast<int>(_dots.size()) ? _dots[static_cast<std::size_t>(i)].get() : nullptr;
}

const upcomingBubble* AimGuideView::ghost() const {
    // shown() must be asked first: after Dispose the list is empty though _ghostShown may still
    // hold an index, and the reset layer makes shown() false.
    if (!shown() || _ghostShown < 0) return nullptr;
    return _ghosts[static_cast<std::size_t>(_ghostShown)].get();
}

void AimGuideView::refresh() {
    GameLogic* logic = _logic.get();
    IGamePage* game = page();
    Sprite* area = game ? game->gameArea() : nullptr;
    DisplayObjectContainer* layer = _layer.get();
    if (!logic || !area || !layer) return;
    const float w = area->width();
    _areaBottom = area->height();

    const float angle = logic->shootingArmAngle();
    const std::vector<std::string>& types = logic->bubbleTypes();
    const auto it = std::find(types.begin(), types.end(), logic->currentBubbleType());
    // A type not among the level's gives -1: the path is still drawn, but without a ghost.
    const int type = it == types.end() ? -1 : static_cast<int>(it - types.begin());
    // The angle is compared exactly, so the smallest turn predicts again. A changed tick delta
    // alone does not.
    if (_fieldChanged || angle != _predictedAngle || type != _predictedType) {
        AimGuide::predict(*logic, angle, logic->lastTickDelta(), _prediction);
        ++_predictions;
        _fieldChanged = false;
        _predictedAngle = angle;
        _predictedType = type;
        placeDots(w);
        showGhost(w);
    }
    layer->visible(true);
}

// Spaces the dots evenly by distance along the path: measures it, chooses start and spacing, then
// walks the pieces. Points are fractions of the area's width on both axes, so w scales x and y
// alike.
void AimGuideView::placeDots(float w) {
    const AimPrediction& p = _prediction;
    const int count = static_cast<int>(_dots.size());
    float total = 0;
    for (int k = 1; k < p.numPoints; ++k) {
        total += Point::distance(p.points[static_cast<std::size_t>(k - 1)], p.points[static_cast<std::size_t>(k)]) * w;
    }
    // A landing ends the dots where the ghost begins: the flight stops about
    // a bubble short of the slot's centre, and no dot shows through it.
    GameLogic* logic = _logic.get();
    const bool lands = p.outcome == AimPrediction::Outcome::Snaps && p.slot && logic;
    const float clear = lands ? logic->bubbleRadius() * w * GHOST_CLEARANCE : 0;
    const Point ghostAt = lands ? p.slot->pos().multiply(w) : Point();
    // The first dot beyond the arrow and above the bottom bar (which the
    // field's layer would draw over): the flight climbs at a steady rate,
    // the first piece gives it.
    float start = START_GAP;
    if (p.numPoints > 1 && _areaBottom > 0) {
        const Point& a = p.points[0];
        const Point& b = p.points[1];
        const float piece = Point::distance(a, b);
        const float climb = piece > 0 ? (a.y() - b.y()) / piece : 0;
        const float below = a.y() * w - (_areaBottom - DOT_SIZE * 0.5f);
        // Depth over climb gives the distance along the path: 100 units too low with a climb of
        // 0.5 starts the dots at 200 instead of 118.
        if (climb > 0 && below > 0) start = std::max(start, below / climb);
    }
    const float usable = total - start;
    int n = 0;
    float spacing = DOT_SPACING;
    if (usable >= 0 && count > 0) {
        // 96 dots leave 95 gaps. A usable 882 keeps the spacing at 18 (882 / 95 is about 9.3) and
        // gives 49 + 1 = 50 dots; 1900 widens it to 20 and uses all 96. A path shorter than start
        // gets no dots.
        spacing = count > 1 ? std::max(DOT_SPACING, usable / static_cast<float>(count - 1)) : DOT_SPACING;
        n = std::min(count, static_cast<int>(std::floor(usable / spacing)) + 1);
    }

    // Walks the pieces once: dot i sits start + i * spacing along.
    int piece = 1;
    float pieceStart = 0;  // distance along the path where the piece begins
    for (int i = 0; i < n; ++i) {
        const float along = start + static_cast<float>(i) * spacing;
        float length = 0;
        // piece and pieceStart carry over between dots because along only grows. Stopping at the
        // last piece keeps points[piece] within numPoints.
        while (piece < p.numPoints) {
            length = Point::distance(p.points[static_cast<std::size_t>(piece - 1)],
                                     p.points[static_cast<std::size_t>(piece)]) * w;
            if (along <= pieceStart + length || piece == p.numPoints - 1) break;
            pieceStart += length;
            ++piece;
        }
        const Point& a = p.points[static_cast<std::size_t>(piece - 1)];
        const Point& b = p.points[static_cast<std::size_t>(piece)];
        // The clamp holds a dot on its piece when rounding puts along just past the end; a piece
        // of no length uses its first point.
        const float f = length > 0 ? std::clamp((along - pieceStart) / length, 0.0f, 1.0f) : 0;
        const Point at((a.x() + (b.x() - a.x()) * f) * w, (a.y() + (b.y() - a.y()) * f) * w);
        // The row ends before the first dot inside the ghost's clearance; the loop below hides
        // that dot and later ones if the last layout showed them.
        if (lands && Point::distance(at, ghostAt) < clear) {
            n = i;
            break;
        }
        if (DisplayObject* d = _dots[static_cast<std::size_t>(i)].get()) {
            d->SetFlashPostion(at.x(), at.y());
            d->visible(true);
        }
    }
    // Dots from _dotsShown on are hidden already, so just those the last layout showed beyond n
    // need turning off.
    for (int i = n; i < _dotsShown; ++i) {
        if (DisplayObject* d = _dots[static_cast<std::size_t>(i)].get()) d->visible(false);
    }
    _dotsShown = n;
}

void AimGuideView::showGhost(float w) {
    const AimPrediction& p = _prediction;
    const int want = p.outcome == AimPrediction::Outcome::Snaps && p.slot && _predictedType >= 0 &&
                             _predictedType < static_cast<int>(_ghosts.size())
                         ? _predictedType
                         : -1;
    // A change of colour, or a flight that does not land, hides the old ghost; with the same
    // colour it is just moved.
    if (_ghostShown >= 0 && _ghostShown != want) {
        if (upcomingBubble* g = _ghosts[static_cast<std::size_t>(_ghostShown)].get()) g->visible(false);
    }
    _ghostShown = -1;
    if (want < 0) return;
    upcomingBubble* g = _ghosts[static_cast<std::size_t>(want)].get();
    if (!g) return;
    g->SetFlashPostion(p.slot->pos().x() * w, p.slot->pos().y() * w);
    g->visible(true);
    _ghostShown = want;
}

void AimGuideView::hide() {
    // The dots and the ghost keep their own state under the hidden layer, so refresh can bring
    // them back without placing them again.
    if (DisplayObjectContainer* layer = _layer.get()) layer->visible(false);
}

// --- events --------------------------------------------------------------------------

void AimGuideView::onShot(Event&) { aimEnded(); }

void AimGuideView::onBubbleChanged(Event& e) {
    // Set before the early return, so a change between aims makes the next aim predict again.
    _fieldChanged = true;
    // A new bubble on the launcher during an aim (a swap): the ghost takes
    // its colour at once. Only an aim needs a look (a burst sends this for
    // every bubble it takes).
    if (!_aiming) return;
    GameLogic* logic = _logic.get();
    const Bubble* b = e.data().asObject<Bubble>();
    // A change elsewhere in the field leaves the flag set for the next aimChanged to act on.
    if (logic && b && b == logic->currentBubble() && b->enabled() && logic->canShoot()) refresh();
}

void AimGuideView::onNewRow() { _fieldChanged = true; }

void AimGuideView::onGameOver() { aimEnded(); }

// --- teardown ------------------------------------------------------------------------

void AimGuideView::Dispose() {
    // The destructor calls this too, so a second call must find nothing to do.
    if (_disposed) return;
    _disposed = true;
    if (_handlersOn) {
        _handlersOn = false;
        if (IGamePage* game = page()) {
            GameChannel& c = game->gameChannel();
            forEachHandler([&c](std::string_view name, auto h) { c.removeEventListener(name, h); });
        }
    }
    _dots.clear();
    _ghosts.clear();
    if (DisplayObjectContainer* layer = _layer.get()) layer->Dispose();
    _layer.reset();
    _logic.reset();
}
