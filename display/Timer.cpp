/*
 * Measures intervals against timer_lasttime, the engine time at which the current one began.
 * start() sets or shifts that reference, and onAfterUpdate() compares it with the frame's time,
 * first for the initial delay and then for a progress run or a loop tick. Events carry either
 * nothing, the timer itself, or a TimerEvent that the timer owns and reuses.
 */
#include "display/Timer.hpp"

#include <algorithm>
#include <string>

#include "display/ParaReader.hpp"
#include "engine/Clock.hpp"

namespace Tavolin::Core::Utils {

using Display::EaseType;
using Display::Easing;
using Engine::Clock;

void Timer::init(int type, float delay, int repeatCount, const HashtableRef& Para) {
    timer_delay = delay;
    timer_type = type;
    timer_repeatCount = repeatCount;
    timer_currentCount = 0;
    timer_beginDelayTime = 0;
    // With the initial delay gone, a pending one from an earlier set-up
    // would only cost a frame.
    timer_isDelay = false;
    timer_lasttime = 0;
    timer_pauseTimes = 0;
    timer_running = false;
    if (Para) readPara(*Para);
}

void Timer::readPara(const Hashtable& para) {
    float beginDelay = 0;
    if (Display::Para::read(&para, "Timer", "delay", beginDelay)) {
        timer_beginDelayTime = beginDelay;
        if (timer_beginDelayTime > 0) timer_isDelay = true;
    }
    auto table = [&para](std::string_view key, HashtableRef& out) {
        const Value* v = Display::Para::find(&para, key);
        if (!v) return;
        if (v->is(Value::Kind::Table)) {
            out = v->asTable();
        } else {
            Display::Para::wrongKind("Timer", key, *v, "a table");
        }
    };
    table("updatePara", updatePara);
    table("completePara", completePara);
    if (const Value* v = Display::Para::find(&para, "timer_ease")) {
        EaseType t{};
        const bool ok = v->is(Value::Kind::Int) ? Easing::parse(v->asInt(), t)
                        : v->is(Value::Kind::Text) ? Easing::parse(v->asText(), t)
                                                   : false;
        if (ok) {
            easetype(t);
        } else {
            Display::Para::wrongKind("Timer", "timer_ease", *v, "an easing type (0 to 7, or its name)");
        }
    }
    Display::Para::read(&para, "Timer", "need_sender", need_sender);
}

void Timer::start() {
    if (timer_running) return;
    timer_running = true;
    // Undoes the sleepHooks() of onAfterUpdate(), without which a stopped timer would not be
    // checked again.
    wakeHooks(kAfterUpdate);
    // Moves the reference forward by the length of the pause: begun at 10, stopped at 12 and
    // started at 20 gives 18, so 2 seconds still count as elapsed. On a first start both stored
    // times are 0 and the result is simply now.
    timer_lasttime = timer_lasttime + now() - timer_pauseTimes;
}

void Timer::stop() {
    if (!timer_running) return;
    timer_pauseTimes = now();
    timer_running = false;
}

// Needed before running a finished timer again: start() alone keeps the old count or elapsed time,
// so a loop completes at its next tick and a progress run at its next check.
void Timer::reset() {
    // Comes first because stop() records a pause time, which has to be cleared below.
    stop();
    timer_lasttime = 0;
    timer_pauseTimes = 0;
    timer_currentCount = 0;
    if (timer_beginDelayTime > 0) timer_isDelay = true;
}

double Timer::GetTimerLeftTimes() const {
    if (!timer_running) return 0;
    if (timer_lasttime == 0) return timer_delay;
    // An interval that is overdue but not yet checked this frame gives 0, not a negative time.
    return std::max(0.0, timer_delay - (now() - timer_lasttime));
}

void Timer::ClearTimerEventPara() {
    udateEventData.reset();
    completedEventData.reset();
    updatePara.reset();
    completePara.reset();
}

void Timer::onAfterUpdate() {
    if (!timer_running) {
        sleepHooks(kAfterUpdate);  // until start()
        return;
    }
    const double t = now();
    // Zero means that no reference is set yet, so the interval begins with this frame.
    if (timer_lasttime == 0) timer_lasttime = t;
    if (timer_isDelay) {
        if (Clock::reached(t - timer_lasttime, timer_beginDelayTime)) {
            // Makes the next frame the start of the first real interval; the frame that ends the
            // delay sends no event.
            timer_lasttime = 0;
            timer_isDelay = false;
        }
        return;
    }
    if (timer_type == TIMER_ONELOOP_UPDATE) {
        stepProgressRun(t);
    } else if (timer_type == TIMER_LOOP_TIMES) {
        stepLoop(t);
    }
}

void Timer::dispatchPayload(std::string_view name, std::unique_ptr<TimerEvent>& payload, const HashtableRef& para,
                            const Object* sender) {
    // The timer keeps ownership and listeners get a plain pointer, valid until
    // ClearTimerEventPara() frees the payload. The sender is taken only when the payload is made.
    if (!payload) payload = std::make_unique<TimerEvent>(para, sender);
    payload->TimePara = para;  // a later init may have given a new table
    dispatch(name, Value(payload.get()));
}

void Timer::stepProgressRun(double t) {
    const double e = t - timer_lasttime;
    if (!Clock::reached(e, timer_delay)) {
        // With a delay of 2 s, 0.5 s elapsed gives 0.25 before easing.
        auto p = static_cast<float>(e / timer_delay);
        if (_easetype != EaseType::linear) p = ApplyEasing(0, 1, p);
        if (!updatePara) updatePara = makeTable();
        // One table is rewritten every frame, so a listener must read the value during the event,
        // not keep the table for later.
        updatePara->Set("Percent", p);
        dispatchPayload(TimerEvent::TIMER, udateEventData, updatePara, nullptr);
        return;
    }
    // Stopped before the event goes out, because start() ignores a running timer: a completion
    // listener can then call reset() and start() to run it again.
    stop();
    if (!completePara) {
        dispatch(TimerEvent::TIMER_COMPLETE);
        return;
    }
    dispatchPayload(TimerEvent::TIMER_COMPLETE, completedEventData, completePara, nullptr);
}

void Timer::stepLoop(double t) {
    if (!Clock::reached(t - timer_lasttime, timer_delay)) return;
    timer_lasttime = t;
    ++timer_currentCount;
    // With a count of 3, ticks 1 and 2 send "Timer" and the third completes; a count of 1 or less
    // completes at the first tick. TIMER_ENDLESS is matched by equality, so it never completes.
    if (timer_repeatCount == TIMER_ENDLESS || timer_currentCount < timer_repeatCount) {
        if (!updatePara) {
            dispatch(TimerEvent::TIMER);
            return;
        }
        dispatchPayload(TimerEvent::TIMER, udateEventData, updatePara, nullptr);
        return;
    }
    stop();
    if (completePara) {
        dispatchPayload(TimerEvent::TIMER_COMPLETE, completedEventData, completePara, need_sender ? this : nullptr);
    } else if (need_sender) {
        // Without a table the event's value is the timer itself, not a TimerEvent, so a listener
        // must know which form its timer was set up for.
        dispatch(TimerEvent::TIMER_COMPLETE, Value(static_cast<const Object*>(this)));
    } else {
        dispatch(TimerEvent::TIMER_COMPLETE);
    }
}

void Timer::Dispose() {
    if (display_mc_deleted) return;
    stop();
    ClearTimerEventPara();
    clearEvents();
    Sprite::Dispose();
}

}  // namespace Tavolin::Core::Utils
