/*
 * Plays a score pop-up as a chain of tweens and frame ticks. init shows the number and grows the
 * node from nothing; the tween's "ScoreShow" message starts updateFrame, which moves and flickers
 * the node until kTicks. Then a shrink tween sends "Dispose", and ShrunkAway resets the pop-up and
 * offers it to the pool. One object can therefore go through init many times, and whatever a burst
 * changes has to be undone in ShrunkAway.
 */
#include "effects/PopScore_style.hpp"

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/DisplayObjectPool.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Trace.hpp"
#include "engine/objecttween/ObjectTween.hpp"

using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

// The message "Dispose" leads to ShrunkAway, not to the method Dispose, so that the end of the
// shrink can return the pop-up to the pool. Other messages fall to the base class's table.
const Engine::MessageTable* PopScore_style::messages() const {
    static const Engine::MessageEntry entries[] = {
        Engine::message<&PopScore_style::ScoreShow>("ScoreShow"),
        Engine::message<&PopScore_style::ShrunkAway>("Dispose"),
    };
    static const Engine::MessageTable table{entries, DisplayObject::messages()};
    return &table;
}

void PopScore_style::onBind(const Hashtable& fields) {
    DisplayObject::onBind(fields);
    if (const Value* t = fields.Find("Txt")) {
        if (auto* n = t->asObject<Engine::Node>()) Txt = n->behaviour<GameScoreScript>();
        if (!Txt) Log::warning("PopScore_style: \"Txt\" names no score display");
    }
}

namespace {

// The tweens' arguments, the same for every pop-up: made once.
const Hashtable& growArgs() {
    static const Hashtable kGrow{{"scale", 0.0f}, {"time", 0.3f}, {"easetype", "easeOutBack"}, {"oncomplete", "ScoreShow"}};
    return kGrow;
}

const Hashtable& shrinkArgs() {
    static const Hashtable kShrink{{"scale", 0.0f}, {"time", 0.3f}, {"easetype", "easeInBack"}, {"oncomplete", "Dispose"}};
    return kShrink;
}

}  // namespace

void PopScore_style::init(int score) {
    if (display_mc_deleted) return;
    if (GameScoreScript* txt = Txt.get()) {
        // A reused pop-up has its places already, and a second init of the display would only log
        // a warning.
        if (!txt->built()) txt->init();
        txt->setNumber(score);
    } else {
        Log::warning("PopScore_style.init: no score display to show " + std::to_string(score));
    }
    // The resting scale is taken once, and before ScaleFrom, which starts the node at scale 0;
    // read any later it could be a scale from the middle of a burst.
    if (!armed_) {
        armed_ = true;
        restScale_ = node().localScale();
    }
    framespeed(0.05);
    y1 = node().localPosition().y;
    Engine::ObjectTween::ScaleFrom(node(), growArgs());
}

// Call it after init: the trace line takes the score from the text, which init has just set.
void PopScore_style::SetFlashPostion(float x, float y) {
    if (Engine::Trace* t = Engine::Trace::of(node().scene())) t->popupScore(Txt ? Txt->currentScore : 0, x, y);
    DisplayObject::SetFlashPostion(x, y);
    // Read again after the move, or the first tick would put the node back at the height it had in
    // init.
    y1 = node().localPosition().y;
}

void PopScore_style::ScoreShow() { play(); }

void PopScore_style::play() {
    if (display_mc_deleted) return;
    addEventListener(ENTER_FRAME_ID, handler<&PopScore_style::updateFrame>(this));
}

void PopScore_style::stop() { removeEventListener(ENTER_FRAME_ID, handler<&PopScore_style::updateFrame>(this)); }

void PopScore_style::updateFrame() {
    // The speed is changed before it is used, so a reused pop-up's first move is 0.015 minus
    // Jian_add.
    yJian -= Jian_add;
    y1 += yJian;
    Engine::Vec3 p = node().localPosition();
    p.y = y1;
    node().setLocalPosition(p);
    ++frame;
    // Three ticks of flicker around 0.95: a random draw of 0.5 gives s = 0.025 and a = 0, so scale
    // 0.975 and alpha 0.95.
    if (frame >= 9 && frame <= 11) {
        auto& random = node().scene().random();
        const float s = static_cast<float>(-0.05 + random.nextDouble() * 0.15);
        const float a = static_cast<float>(-0.05 + random.nextDouble() * 0.1);
        alpha(0.95f + a);
        scale(0.95f + s);
    }
    if (frame == kTicks) {
        // The ticks end before the shrink begins, so updateFrame no longer moves or rescales the
        // node while the tween runs.
        stop();
        Engine::ObjectTween::ScaleTo(node(), shrinkArgs());
    }
}

void PopScore_style::ShrunkAway() {
    if (display_mc_deleted) return;
    // At rest as it was before its first burst: the rise and the flicker
    // undone.
    stop();
    // All of this comes before giveBack, since from then on the pool may hand the pop-up out
    // again. If the pool does not take it, it is disposed for good.
    frame = 0;
    yJian = 0.015f;
    alpha(1);
    node().setLocalScale(restScale_);
    if (!Tavolin::Core::Display::DisplayObjectPool::giveBack(*this)) Dispose();
}

void PopScore_style::Dispose() {
    if (display_mc_deleted) return;
    stop();
    Txt.reset();
    DisplayObject::Dispose();
}
