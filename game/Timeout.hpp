#pragma once
// The delayed-call scheduler of a level: call(closure, delay) runs, after
// delay seconds, the named operation closure["callbackType"] on the node
// closure["target"] (a named message, with closure["callbackPara"] as its
// argument when the closure has one). Each pending call takes one frame
// timer of a pool made by init(), so scheduling makes nothing during play.
// Calls run in the order they fall due, each at the first after-update step
// at or after its delay (calls due in the same frame: in pool order);
// "Timeout_Completed" follows the call that leaves none pending.
//
// The pool starts with MAX_DELAYED_CALLS timers, used round the ring. When
// the next ring slot is still pending (more calls at once than the pool was
// made for, or a long call still waiting), the warning is logged and the
// call takes the next free slot; with none free the pool grows by a timer.
// No call is ever dropped or displaced; a pool that grew stays grown for
// the scheduler's life.
#include <memory>
#include <string_view>
#include <vector>

#include "core/DynamicObject.hpp"
#include "core/Event.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/Timer.hpp"

class Timeout : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    static constexpr int MAX_DELAYED_CALLS = 100;
    static constexpr std::string_view TIMEOUT_COMPLETED = "Timeout_Completed";

    // Ring position of the next slot, shared by every scheduler and kept
    // from one to the next.
    static inline int _nextIndex = 0;

    explicit Timeout(Engine::Node& node) : DisplayObjectContainer(node) {}

    // Names the scheduler "Timeout" and makes the pool: timers "time_0" to
    // "time_99", children of the scheduler, each set to one tick whose
    // completion event carries the timer. Once per scheduler.
    void init();
    // Schedules the call. A closure without a "target" object or a
    // "callbackType" text is refused with a log line.
    void call(const DynamicObjectRef& closure, float delay);
    int doNum() const { return _doNum; }
    void onTimerComplete(Tavolin::Core::Events::Event& e);
    // Stops every pool timer; pending calls stay booked.
    void stop();
    int poolSize() const { return static_cast<int>(_delayTimers.size()); }

    void Dispose();

protected:
    void disposeOnEndOfLife() override { Timeout::Dispose(); }

    std::vector<Handle<Tavolin::Core::Utils::Timer>> _delayTimers;
    std::vector<DynamicObjectRef> _delayClosures;
    int _doNum = 0;

private:
    // The pool timer of a slot, made anew if something disposed it.
    Tavolin::Core::Utils::Timer& timerAt(std::size_t slot);
    Tavolin::Core::Utils::Timer& makeTimer(std::size_t slot);
    std::size_t takeSlot();
    void deliver(const DynamicObject& closure);
};
