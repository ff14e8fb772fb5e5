/*
 * Answers whether a handler is already registered, and ends a registry's use. Name lookups hash
 * the name and go on to the id lookups.
 */
#include "core/EventDispatcher.hpp"

#include <algorithm>

#include "core/Hash.hpp"

namespace Tavolin::Core::Events {
namespace {

template <class Map, class H>
bool contains(const Map& map, int id, const H& handler) {
    // add() keeps one entry per id, so the first match settles the answer.
    for (const auto& e : map) {
        if (e.id == id) return std::find(e.list.begin(), e.list.end(), handler) != e.list.end();
    }
    return false;
}

}  // namespace

bool EventDispatcher::hasListener(int eventID, const EventHandlerFunction& handler) const {
    return contains(listners, eventID, handler);
}
bool EventDispatcher::hasListener(int eventID, const DataEventHandlerFunction& handler) const {
    return contains(dataListners, eventID, handler);
}
bool EventDispatcher::hasListener(std::string_view eventName, const EventHandlerFunction& handler) const {
    return hasListener(hashName(eventName), handler);
}
bool EventDispatcher::hasListener(std::string_view eventName, const DataEventHandlerFunction& handler) const {
    return hasListener(hashName(eventName), handler);
}

void EventDispatcher::Dispose() {
    // The handlers go first, so an event dispatched while the bound object is being released no
    // longer reaches them.
    clearEvents();
    destroyBoundObject();
}

}  // namespace Tavolin::Core::Events
