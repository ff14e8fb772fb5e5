#pragma once
// The listener registry of display objects and of the game's event channel.
// A handler is never registered twice under one id: the second attempt logs
// "has ===========Listen=" / "has ===========DataListen=" with the event name
// and changes nothing.
//
// Dispose() empties the registry and then releases whatever the registry is
// bound to (an engine node for display objects) through destroyBoundObject().
#include "core/ListenerRegistry.hpp"

namespace Tavolin::Core::Events {

class EventDispatcher : public ListenerRegistry {
public:
    EventDispatcher() : ListenerRegistry(true) {}

    bool hasListener(int eventID, const EventHandlerFunction& handler) const;
    bool hasListener(int eventID, const DataEventHandlerFunction& handler) const;
    bool hasListener(std::string_view eventName, const EventHandlerFunction& handler) const;
    bool hasListener(std::string_view eventName, const DataEventHandlerFunction& handler) const;

    void Dispose();
    // The engine's end-of-life notice for the bound object.
    void onEndOfLife() { clearEvents(); }

protected:
    virtual void destroyBoundObject() {}
};

// The same registry for plain objects, without the duplicate check: an equal
// handler registered twice is called twice.
class EventDispatcherBase : public ListenerRegistry {
public:
    EventDispatcherBase() : ListenerRegistry(false) {}
    // The clearing step of the end of life, for the owner to call.
    void onEndOfLife() { clearEvents(); }
};

}  // namespace Tavolin::Core::Events
