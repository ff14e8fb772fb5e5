/*
 * Moves a gain into a displayed number bit by bit. Change adds the gain to AddScore and hooks
 * ScoreAddScore to the paced frame event; each tick shifts one step from AddScore to score and
 * shows it, so score + AddScore is the number the count will end on. The tick that finds AddScore
 * at 0 unhooks the handler and sends the message. init has to come first, as it sets the display
 * that ShowScore writes to.
 */
#include "effects/ChangeTweenNum.hpp"

#include <algorithm>
#include <string>

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "effects/CountUpPace.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

namespace {

// An int from the table; fallback (and a log line) when the key holds no
// number.
int intOr(const Hashtable& t, std::string_view key, int fallback, const char* who) {
    const Value* v = t.Find(key);
    if (v && v->isNumber()) return v->asInt();
    Log::warning(std::string(who) + ": \"" + std::string(key) + "\" is not a number, " + std::to_string(fallback) +
                 " used");
    return fallback;
}

// A behaviour is resolved to the node it sits on, because messages are sent to nodes. For any
// other object, or none, the result is null and the message is dropped.
Engine::Node* receiverNode(Object* o) {
    if (auto* n = TypeCast::to<Engine::Node>(o)) return n;
    if (auto* b = TypeCast::to<Engine::Behaviour>(o)) return &b->node();
    return nullptr;
}

}  // namespace

void ChangeTweenNum::init(GameScoreScript& target, int initScore, const Hashtable& value) {
    NumEffect::init(target, initScore, value);
    // Cleared first, so that a second init without a callback does not keep the name from the
    // first.
    Callback.clear();
    if (const Value* c = value.Find("Callback"); c && c->is(Value::Kind::Text)) Callback = c->asText();
    CallbackTarget.reset();
    if (const Value* t = value.Find("CallbackTarget")) CallbackTarget = t->asObject();
    AddScore = 0;
    ShowScore();
}

void ChangeTweenNum::Change(const Hashtable& value) {
    if (display_mc_deleted) return;
    int gain = intOr(value, "Score", 0, "ChangeTweenNum.Change");
    if (gain < 0) {
        Log::warning("ChangeTweenNum.Change: a negative amount is not counted");
        gain = 0;
    }
    AddScore += gain;
    const Effects::CountUpPace pace = Effects::CountUpPace::choose(AddScore, intOr(value, "add", 0, "ChangeTweenNum.Change"));
    tmp_add = pace.step;
    framespeed(pace.interval);
    // Unhooked before the delay is looked at, so that a delayed change also pauses a count that is
    // still running.
    detachCount();
    if (const Value* d = value.Find("delay"); d && d->isNumber()) delay = d->asFloat();
    if (delay > 0) {
        Engine::Scene& scene = node().scene();
        // At most one wait is pending: a newer delayed change restarts the delay for the whole
        // remaining amount.
        if (delayWait_ != 0) scene.cancelWait(delayWait_);
        // The wait holds a handle, not a bare pointer, and does nothing if the effect is gone when
        // it fires.
        delayWait_ = scene.wait(delay, [self = Handle<ChangeTweenNum>(this)] {
            if (ChangeTweenNum* s = self.get()) s->DelayDoHandle();
        });
    } else {
        attachCount();
    }
}

void ChangeTweenNum::DelayDoHandle() {
    delayWait_ = 0;
    // A later Change with delay 0 can have started the count while this wait was pending, so the
    // handler is taken off before it is put on.
    detachCount();
    attachCount();
}

void ChangeTweenNum::ScoreAddScore() {
    if (AddScore > 0) {
        // The last step is cut to what is left: 12 with a step of 5 counts 5, 5, 2, and the tick
        // after that sends the message.
        const int step = std::min(tmp_add, AddScore);
        score += step;
        AddScore -= step;
        ShowScore();
        return;
    }
    // Unhooked before the message goes out, so that a receiver that calls Change at once starts a
    // count that stays hooked.
    detachCount();
    AddScore = 0;
    if (Callback.empty()) return;
    Engine::Node* receiver = receiverNode(CallbackTarget.get());
    if (!receiver) return;
    // A copy: the receiver may dispose this effect, which forgets the name.
    const std::string method = Callback;
    receiver->scene().sendMessage(*receiver, method);
}

void ChangeTweenNum::reInit(int initScore) {
    score = 0;
    AddScore = 0;
    score = initScore;
    tmp_add = 5;
    ShowScore();
}

void ChangeTweenNum::Dispose() {
    if (display_mc_deleted) return;
    if (delayWait_ != 0) {
        node().scene().cancelWait(delayWait_);
        delayWait_ = 0;
    }
    Callback.clear();
    CallbackTarget.reset();
    NumEffect::Dispose();
}

void ChangeTweenNum::attachCount() { addEventListener(ENTER_FRAME_ID, handler<&ChangeTweenNum::ScoreAddScore>(this)); }

void ChangeTweenNum::detachCount() {
    removeEventListener(ENTER_FRAME_ID, handler<&ChangeTweenNum::ScoreAddScore>(this));
}
