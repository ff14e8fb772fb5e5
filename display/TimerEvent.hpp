#pragma once
// The payload of a frame timer's "Timer" and "Timer_completed" events: the
// caller's table and, when asked for, the timer. A timer makes each payload
// once and reuses it, so a listener that keeps one sees it change.
#include <string_view>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"

namespace Tavolin::Core::Utils {

class TimerEvent : public Object {
public:
    static constexpr std::string_view TIMER = "Timer";
    static constexpr std::string_view TIMER_COMPLETE = "Timer_completed";

    TimerEvent(HashtableRef para, const Object* sender) : TimePara(std::move(para)), sender(sender) {}

    HashtableRef TimePara;
    Handle<Object> sender;
};

}  // namespace Tavolin::Core::Utils
