#include "display/Timer.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"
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
    auto present = [&para](std::string_view key) -> const Value* {
        const Value* v = para.Find(key);
        return v && !v->isEmpty() ? v : nullptr;
    };
    auto wrong = [](std::string_view key, const char* wanted) {
        Log::error("Timer.init: \"" + std::string(key) + "\" needs " + wanted + "; ignored");
    };
    if (const Value* v = present("delay")) {
        if (!v->isNumber()) {
            wrong("delay", "a number of seconds");
        } else {
            timer_beginDelayTime = v->asDouble();
            if (timer_beginDelayTime > 0) timer_isDelay = true;
        }
    }
    if (const Value* v = present("updatePara")) {
        if (v->is(Value::Kind::Table)) updatePara = v->asTable();
        else wrong("updatePara", "a table");
    }
    if (const Value* v = present("completePara")) {
        if (v->is(Value::Kind::Table)) completePara = v->asTable();
        else wrong("completePara", "a table");
    }
    if (const Value* v = present("timer_ease")) {
        EaseType t{};
        const bool ok = v->is(Value::Kind::Int) ? Easing::parse(v->asInt(), t)
                        : v->is(Value::Kind::Text) ? Easing::parse(v->asText(), t)
                                                   : false;
        if (ok) easetype(t);
        else wrong("timer_ease", "an easing type");
    }
    if (const Value* v = present("need_sender")) {
        if (v->is(Value::Kind::Bool)) need_sender = v->asBool();
        else wrong("need_sender", "true or false");
    }
}

void Timer::start() {
    if (timer_running) return;
    timer_running = true;
    timer_lasttime = timer_lasttime + now() - timer_pauseTimes;
}

void Timer::stop() {
    if (!timer_running) return;
    timer_pauseTimes = now();
    timer_running = false;
}

void Timer::reset() {
    stop();
    timer_lasttime = 0;
    timer_pauseTimes = 0;
    timer_currentCount = 0;
    if (timer_beginDelayTime > 0) timer_isDelay = true;
}

double Timer::GetTimerLeftTimes() const {
    if (!timer_running) return 0;
    if (timer_lasttime == 0) return timer_delay;
    return std::max(0.0, timer_delay - (now() - timer_lasttime));
}

void Timer::ClearTimerEventPara() {
    udateEventData.reset();
    completedEventData.reset();
    updatePara.reset();
    completePara.reset();
}

void Timer::onAfterUpdate() {
    if (!timer_running) return;
    const double t = now();
    if (timer_lasttime == 0) timer_lasttime = t;
    if (timer_isDelay) {
        if (Clock::reached(t - timer_lasttime, timer_beginDelayTime)) {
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

void Timer::stepProgressRun(double t) {
    const double e = t - timer_lasttime;
    if (!Clock::reached(e, timer_delay)) {
        auto p = static_cast<float>(e / timer_delay);
        if (_easetype != EaseType::linear) p = ApplyEasing(0, 1, p);
        if (!updatePara) updatePara = std::make_shared<Hashtable>();
        if (!udateEventData) udateEventData = std::make_unique<TimerEvent>(updatePara, nullptr);
        udateEventData->TimePara = updatePara;  // a later init may have given a new table
        updatePara->Set("Percent", p);
        dispatch(TimerEvent::TIMER, Value(udateEventData.get()));
        return;
    }
    stop();
    if (!completePara) {
        dispatch(TimerEvent::TIMER_COMPLETE);
        return;
    }
    if (!completedEventData) completedEventData = std::make_unique<TimerEvent>(completePara, nullptr);
    completedEventData->TimePara = completePara;
    dispatch(TimerEvent::TIMER_COMPLETE, Value(completedEventData.get()));
}

void Timer::stepLoop(double t) {
    if (!Clock::reached(t - timer_lasttime, timer_delay)) return;
    timer_lasttime = t;
    ++timer_currentCount;
    if (timer_repeatCount == TIMER_ENDLESS || timer_currentCount < timer_repeatCount) {
        if (!updatePara) {
            dispatch(TimerEvent::TIMER);
            return;
        }
        if (!udateEventData) udateEventData = std::make_unique<TimerEvent>(updatePara, nullptr);
        udateEventData->TimePara = updatePara;
        dispatch(TimerEvent::TIMER, Value(udateEventData.get()));
        return;
    }
    stop();
    if (completePara) {
        if (!completedEventData) {
            completedEventData = std::make_unique<TimerEvent>(completePara, need_sender ? this : nullptr);
        }
        completedEventData->TimePara = completePara;
        dispatch(TimerEvent::TIMER_COMPLETE, Value(completedEventData.get()));
    } else if (need_sender) {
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
