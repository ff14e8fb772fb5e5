/*
 * Shows one coloured ball inside a graphic and animates the two separately: scale animations run
 * on the ball's node, while moves across the field act on the graphic itself. Binding supplies the
 * template names, and a colour change swaps the current ball for one from the scene's pool.
 * Animations report their end by sending a named message back to this graphic's node, which leads
 * to the next step, such as settling to full size or returning from a push.
 */
#include "game/upcomingBubble.hpp"

#include <string>

#include "core/Log.hpp"
#include "display/DisplayObjectPool.hpp"
#include "display/Sprite.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "game/Bubble.hpp"
#include "game/IGamePage.hpp"
#include "tween/uTween.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectPool;
using Tavolin::Core::Display::uTween;
using Tavolin::Core::Utils::Log;

namespace {

// Index into emptyBalls_link: 0 for "empty", 1 .. 8 for "color_1" ..
// "color_8", -1 for anything else.
int ballIndex(std::string_view type) {
    if (type == "empty") return 0;
    constexpr std::string_view prefix = "color_";
    // The length check admits exactly one digit: "color_3" gives 3, while "color_12" is a
    // character too long and gives -1.
    if (type.size() == prefix.size() + 1 && type.substr(0, prefix.size()) == prefix) {
        const char c = type.back();
        if (c >= '1' && c <= '8') return c - '0';
    }
    return -1;
}

}  // namespace

// The names must match the "oncomplete" strings used below, or the end of an animation would not
// reach its method. The base class's table is chained in behind these entries.
const Engine::MessageTable* upcomingBubble::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&upcomingBubble::appearComleted>("appearComleted"),
        Engine::message<&upcomingBubble::burstComleted>("burstComleted"),
        Engine::message<&upcomingBubble::snapComleted>("snapComleted"),
        Engine::message<&upcomingBubble::touchedTweenOut>("touchedTweenOut"),
    };
    static const Engine::MessageTable table{entries, DisplayObjectContainer::messages()};
    return &table;
}

void upcomingBubble::onBind(const Hashtable& fields) {
    DisplayObjectContainer::onBind(fields);
    if (const Value* links = fields.Find("emptyBalls_link")) {
        const ValueListRef* list = links->is(Value::Kind::List) ? &links->asList() : nullptr;
        // A list of the wrong length is refused whole, as the position in it decides the colour. A
        // single entry that is not text is only skipped, leaving that one link as it was.
        if (!list || !*list || (*list)->size() != NUM_BALLS) {
            Log::error("upcomingBubble: \"emptyBalls_link\" must list " + std::to_string(NUM_BALLS) +
                       " ball templates (empty, color_1 .. color_8); the graphic shows no balls");
        } else {
            for (std::size_t i = 0; i < NUM_BALLS; ++i) {
                const Value& v = (**list)[i];
                if (v.is(Value::Kind::Text)) {
                    emptyBalls_link[i] = v.asText();
                } else {
                    Log::error("upcomingBubble: ball template " + std::to_string(i) + " is not a name");
                }
            }
        }
    }
    if (const Value* t = fields.Find("upcomingType"); t && t->isNumber()) upcomingType = t->asInt();
}

void upcomingBubble::disposeBall() {
    if (DisplayObject* b = BallObject.get()) {
        // Back to the scene's pool for the next bubble of its colour, its
        // animation ended; a ball from elsewhere goes as before.
        Engine::ObjectTween::Stop(b->node());
        if (!DisplayObjectPool::giveBack(*b)) removeChild(b, true);
    }
    // Done outside the test, so that a handle whose ball has already gone is cleared too.
    BallObject.reset();
}

// The old ball goes first, whatever the new type is, so an unknown type or a missing template
// leaves the graphic empty. SymbolType still records what was asked for.
void upcomingBubble::ChangeSymbolBubble(std::string_view Type) {
    disposeBall();
    SymbolType = Type;
    const int index = ballIndex(Type);
    if (index < 0 || display_mc_deleted) return;
    const std::string& link = emptyBalls_link[static_cast<std::size_t>(index)];
    if (link.empty()) {
        Log::error("upcomingBubble: no ball template for \"" + std::string(Type) + "\"");
        return;
    }
    // The pool says what it lacks (the template, or its display object).
    DisplayObject* ballObject = DisplayObjectPool::of(node().scene()).take<DisplayObject>(link);
    if (!ballObject) return;
    // A pooled ball may have been given back after a burst shrank it to 0, so its size is restored
    // before it is shown.
    ballObject->scale(1);
    addChild(ballObject, true);
    BallObject = ballObject;
}

void upcomingBubble::gotoAndPlay(std::string_view FrameName) {
    DisplayObject* b = ball();
    // Repeating the current label does nothing, so a running animation is not restarted; the
    // preview type is exempt and replays it. Without a ball the label is not recorded either, and
    // the same request can still take effect once there is one.
    if (!b || (FrameName == currentLabel && upcomingType != TYPE_PREVIEW)) return;
    currentLabel = FrameName;
    Engine::Node& n = b->node();
    // Completion messages go to this graphic's node, not to the ball's, because the handlers live
    // here.
    const Value self(&node());
    if (FrameName == "appear") {
        Engine::ObjectTween::Stop(n);
        b->scale(0);
        Engine::ObjectTween::ScaleTo(n, Hashtable{{"scale", 1.0f},
                                                  {"easeType", "easeOutBack"},
                                                  {"time", APPEAR_TIME},
                                                  {"oncompletetarget", self},
                                                  {"oncomplete", "appearComleted"}});
    } else if (FrameName == "burst") {
        Engine::ObjectTween::Stop(n);
        // Not one of the curve names: the tween package falls back to its
        // default curve.
        Engine::ObjectTween::ScaleTo(n, Hashtable{{"scale", 0.0f},
                                                  {"easeType", "easeOutIn"},
                                                  {"time", BURST_TIME},
                                                  {"oncompletetarget", self},
                                                  {"oncomplete", "burstComleted"}});
    } else if (FrameName == "snap") {
        // The shake centres on full size: a ball that was still growing in
        // would otherwise jitter around nothing while it lands.
        Engine::ObjectTween::Stop(n);
        b->scale(1);
        Engine::ObjectTween::ShakeScale(n, Hashtable{{"amount", makePoint(SNAP_AMOUNT, SNAP_AMOUNT)},
                                                     {"time", SNAP_TIME},
                                                     {"oncompletetarget", self},
                                                     {"oncomplete", "snapComleted"}});
    } else if (FrameName == "idle") {
        // Both growing in and the landing shake end here, so the ball finishes at exactly full
        // size wherever its animation left it.
        Engine::ObjectTween::Stop(n);
        b->scale(1);
    }
}

void upcomingBubble::appearComleted() { gotoAndPlay("idle"); }

void upcomingBubble::burstComleted() {
    // Only a field bubble gives up its ball after bursting; the other types keep it, shrunk to 0.
    if (upcomingType == TYPE_FIELD) disposeBall();
}

void upcomingBubble::snapComleted() { gotoAndPlay("idle"); }

// Field positions are fractions of the game area's width, on both axes. With a width of 640, the
// point (0.5, 0.25) lands at (320, 160). A result of 0 means there is no page or area to measure,
// and callers then skip the move.
float upcomingBubble::fieldScale() const {
    auto* page = TypeCast::to<IGamePage>(root());
    Tavolin::Core::Display::Sprite* area = page ? page->gameArea() : nullptr;
    return area ? area->width() : 0;
}

// First half of a push: the graphic moves to "tweenToPos", and the same record travels with the
// completion message so that touchedTweenOut can bring it back.
void upcomingBubble::touchedTweenIn(const DynamicObjectRef& dobject) {
    if (!dobject || display_mc_deleted) return;
    const Value to = dobject->Get("tweenToPos");
    if (!to.is(Value::Kind::Point) || !to.asPoint()) {
        Log::error("upcomingBubble.touchedTweenIn: no \"tweenToPos\" point; no push");
        return;
    }
    const float w = fieldScale();
    if (w <= 0) {
        Log::warning("upcomingBubble.touchedTweenIn: the graphic is on no game page; no push");
        return;
    }
    const Value d = dobject->Get("distance");
    // A missing "distance" counts as 0. Larger distances move more slowly: 0 gives a time of
    // 0.125, 3 gives 0.5.
    const int k = d.isNumber() ? d.asInt() : 0;
    const auto& p = *to.asPoint();
    uTween::MoveTo(this, uTween::Hash({"x", p.x() * w, "y", p.y() * w, "time", static_cast<float>(k + 1) * 0.125f,
                                       "oncompletetarget", Value(&node()), "oncomplete", "touchedTweenOut",
                                       "oncompleteparams", Value(dobject)}));
}

void upcomingBubble::touchedTweenOut(const Value& dobject) {
    if (display_mc_deleted || !dobject.is(Value::Kind::Record) || !dobject.asRecord()) return;
    const DynamicObject& r = *dobject.asRecord();
    // The way back ends at the bubble's own position, read on arrival rather than stored when the
    // push began. The width is measured again as well.
    const Bubble* bubble = r.Get("bubble").asObject<Bubble>();
    if (!bubble) return;  // the level is gone
    const float w = fieldScale();
    if (w <= 0) return;
    const Value d = r.Get("distance");
    const int k = d.isNumber() ? d.asInt() : 0;
    // The return takes eight times as long as the push: at distance 3, a time of 4 against 0.5.
    uTween::MoveTo(this, uTween::Hash({"x", bubble->pos().x() * w, "y", bubble->pos().y() * w, "time", k + 1}));
}

// Unlike the push, this takes coordinates already scaled to the game area and uses them as they
// are.
void upcomingBubble::snapTweenTo(float dur, float xx, float yy) {
    if (display_mc_deleted) return;
    uTween::MoveTo(this, uTween::Hash({"x", xx, "y", yy, "time", dur}));
}

void upcomingBubble::Dispose() {
    if (display_mc_deleted) return;
    // The ball is handed back before the base class is disposed, so a pooled one is out of this
    // graphic by then.
    disposeBall();
    DisplayObjectContainer::Dispose();
}
