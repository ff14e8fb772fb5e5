/*
 * Books delayed calls on a pool of one-tick timers and delivers each as a named message when its
 * timer completes. Two lists run in parallel by slot number: one holds the timer, the other the
 * closure, and a non-null closure is what marks a slot as taken. A booking claims a slot, stores
 * the closure and starts the timer; completion finds the slot again from the timer, delivers, then
 * frees it. The count of booked calls decides when the completion event goes out.
 */
#include "game/Timeout.hpp"

#include <string>

#include "core/EventHandler.hpp"
#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Timer;
using Tavolin::Core::Utils::TimerEvent;

void Timeout::init() {
    if (!_delayTimers.empty()) {
        Log::error("Timeout.init: the pool is already made");
        return;
    }
    name("Timeout");
    _delayTimers.reserve(MAX_DELAYED_CALLS);
    _delayClosures.reserve(MAX_DELAYED_CALLS);
    // The entry is added empty first, because makeTimer writes into an existing slot.
    for (std::size_t i = 0; i < MAX_DELAYED_CALLS; ++i) {
        _delayTimers.emplace_back();
        _delayClosures.emplace_back();
        makeTimer(i);
    }
}

// Serves the first fill, pool growth and replacement of a lost timer. It leaves the slot's closure
// alone, so a replacement can be made after the call is booked. The delay of 0 is a placeholder
// until call() sets the real one.
Timer& Timeout::makeTimer(std::size_t slot) {
    Engine::Node& n = node().scene().createNode();
    Timer& t = n.addBehaviour<Timer>();
    addChild(&t, true);
    t.name("time_" + std::to_string(slot));
    t.init(Timer::TIMER_LOOP_TIMES, 0, 1, makeTable({{"need_sender", true}}));
    // Listened to for the timer's whole life, not call by call: a burst
    // books a hundred calls in one frame. A completion with no call booked
    // in the slot is ignored.
    t.addEventListener(TimerEvent::TIMER_COMPLETE, handler<&Timeout::onTimerComplete>(this));
    _delayTimers[slot] = &t;
    return t;
}

Timer& Timeout::timerAt(std::size_t slot) {
    if (Timer* t = _delayTimers[slot].get()) return *t;
    return makeTimer(slot);
}

std::size_t Timeout::takeSlot() {
    const std::size_t size = _delayTimers.size();
    // The shared ring position may come from a larger pool, hence the modulo: 104 in a pool of 100
    // gives slot 4. The pool must not be empty here; call() sees to that.
    const std::size_t ring = static_cast<std::size_t>(_nextIndex) % size;
    if (!_delayClosures[ring]) return ring;
    Log::message(
        "It seems like there are too many active delayed calls! Reduce number of delayed calls or increase maximum "
        "number (current maximum:" +
        std::to_string(MAX_DELAYED_CALLS) + ")");
    for (std::size_t k = 1; k < size; ++k) {
        const std::size_t slot = (ring + k) % size;
        if (!_delayClosures[slot]) return slot;
    }
    _delayTimers.emplace_back();
    _delayClosures.emplace_back();
    makeTimer(size);
    return size;
}

void Timeout::call(const DynamicObjectRef& closure, float delay) {
    if (display_mc_deleted) {
        Log::error("Timeout.call: the scheduler is disposed; call dropped");
        return;
    }
    const Value* target = closure ? closure->Find("target") : nullptr;
    const Value* type = closure ? closure->Find("callbackType") : nullptr;
    if (!target || !target->is(Value::Kind::Object) || !type || !type->is(Value::Kind::Text)) {
        Log::error("Timeout.call: a call needs a \"target\" object and a \"callbackType\" text; refused");
        return;
    }
    if (_delayTimers.empty()) {
        Log::error("Timeout.call before init: making the pool now");
        init();
    }
    const std::size_t slot = takeSlot();
    _delayClosures[slot] = closure;
    Timer& t = timerAt(slot);
    t.reset();
    t.delay(delay);
    t.start();
    // Counts on from the slot really taken: with the ring at 5 and slots 5 and 6 pending, slot 7
    // is used and 8 comes next.
    _nextIndex = static_cast<int>(slot) + 1;
    ++_doNum;
    if (_nextIndex >= poolSize()) _nextIndex = 0;
}

void Timeout::onTimerComplete(Event& e) {
    Timer* t = e.data().asObject<Timer>();
    if (!t) return;
    t->stop();
    const Handle<Timer> fired(t);
    std::size_t slot = 0;
    while (slot < _delayTimers.size() && !(_delayTimers[slot] == fired)) ++slot;
    if (slot == _delayTimers.size() || !_delayClosures[slot]) return;
    // Kept alive here: the call may drop the scheduler's lists.
    const DynamicObjectRef closure = _delayClosures[slot];
    // The slot stays booked during delivery, so a call booked by the target takes another slot. It
    // also raises the count from 1 to 2, which holds back the completion event.
    deliver(*closure);
    if (display_mc_deleted) return;
    if (_delayClosures[slot] == closure) _delayClosures[slot] = nullptr;
    --_doNum;
    if (_doNum == 0) dispatchEvent(TIMEOUT_COMPLETED);
}

void Timeout::deliver(const DynamicObject& closure) {
    const Value target = closure.Get("target");
    const Value type = closure.Get("callbackType");
    // The target may be a node or a display object, which stands for its node. It is resolved only
    // now, since it may have gone during the delay.
    Engine::Node* node = target.asObject<Engine::Node>();
    if (!node) {
        if (auto* d = target.asObject<DisplayObject>()) node = &d->node();
    }
    if (!node) {
        Log::warning("Timeout: the target of \"" + type.asText() + "\" is gone; call skipped");
        return;
    }
    if (closure.ContainsKey("callbackPara") >= 0) {
        const Value para = closure.Get("callbackPara");
        node->scene().sendMessage(*node, type.asText(), para);
    } else {
        node->scene().sendMessage(*node, type.asText());
    }
}

void Timeout::stop() {
    for (const Handle<Timer>& h : _delayTimers) {
        if (Timer* t = h.get()) t->stop();
    }
}

void Timeout::Dispose() {
    if (display_mc_deleted) return;
    for (const Handle<Timer>& h : _delayTimers) {
        if (Timer* t = h.get()) t->Dispose();
    }
    _delayTimers = {};
    _delayClosures = {};
    DisplayObjectContainer::Dispose();
}
