#pragma once
// The frame timer: delays, repeated ticks and progress runs, measured in
// engine time and checked once per frame after all updates (only while the
// timer's node is active: a timer taken out of its container with
// removeChild(timer, false) is hidden and pauses in effect, without its
// pause being counted).
//
// Types: TIMER_LOOP_TIMES ticks every `delay` seconds, `repeatCount` times
// ("Timer" per tick, the last tick says only "Timer_completed");
// TIMER_ONELOOP_UPDATE runs once for `delay` seconds with a "Timer" event
// every frame carrying the eased progress under "Percent" (never 1: the
// completion event stands for it). Any other type does nothing. A tick takes
// the time of the frame it fired in as the next reference: intervals round
// up to whole frames and missed ones are not made up.
//
// stop() and start() pause and resume, the pause not counted; reset()
// rewinds (and re-arms the initial delay) without starting.
#include <memory>

#include "core/Hashtable.hpp"
#include "display/Sprite.hpp"
#include "display/TimerEvent.hpp"

namespace Tavolin::Core::Utils {

class Timer : public Display::Sprite {
public:
    static constexpr int TIMER_LOOP_TIMES = 1;
    static constexpr int TIMER_ONELOOP_UPDATE = 2;
    static constexpr int TIMER_ENDLESS = 10000;

    explicit Timer(Engine::Node& node) : Sprite(node) {}

    unsigned callbacks() const override { return kUpdate | kAfterUpdate; }
    void onAfterUpdate() override;

    // Settings under optional keys of Para: "delay" (initial delay, s),
    // "updatePara" and "completePara" (tables carried by the events),
    // "timer_ease" (easing type, by number or name), "need_sender" (the
    // completion event carries the timer). Keys not given keep their
    // previous values; a key with a value of the wrong kind is logged and
    // skipped. Does not start the timer.
    void init(int type, float delay, int repeatCount, const HashtableRef& Para = nullptr);
    void start();
    void stop();
    void reset();
    // Seconds left in the current interval; 0 when not running.
    double GetTimerLeftTimes() const;
    void ClearTimerEventPara();

    bool running() const { return timer_running; }
    double delay() const { return timer_delay; }
    void delay(double seconds) { timer_delay = seconds; }
    int repeatCount() const { return timer_repeatCount; }
    void repeatCount(int n) { timer_repeatCount = n; }
    int currentCount() const { return timer_currentCount; }

    void Dispose();

protected:
    void disposeOnEndOfLife() override { Timer::Dispose(); }

    int timer_type = TIMER_LOOP_TIMES;
    int timer_repeatCount = 1;
    int timer_currentCount = 0;
    bool timer_isDelay = false;
    bool timer_running = false;
    double timer_delay = 0;
    double timer_beginDelayTime = 0;
    double timer_lasttime = 0;
    double timer_pauseTimes = 0;
    std::unique_ptr<TimerEvent> udateEventData;
    std::unique_ptr<TimerEvent> completedEventData;
    HashtableRef updatePara;
    HashtableRef completePara;
    bool need_sender = false;

private:
    void stepProgressRun(double now);
    void stepLoop(double now);
    void readPara(const Hashtable& para);
    // Makes the payload on first use (keeping it after), points it at the
    // current table and dispatches it.
    void dispatchPayload(std::string_view name, std::unique_ptr<TimerEvent>& payload, const HashtableRef& para,
                         const Object* sender);
};

}  // namespace Tavolin::Core::Utils
