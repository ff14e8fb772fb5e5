/*
 * Defines the interface through which event handlers are added, removed and called. Operations
 * come in a form by id and a form by name, and handlers in two kinds, with and without the event
 * argument. Code that holds only this interface can therefore listen and send without knowing
 * which registry stands behind it.
 */
#pragma once
// The operations every listener registry offers, in their fixed slot order.
#include <string_view>

#include "core/EventHandler.hpp"
#include "core/Hash.hpp"
#include "core/Value.hpp"

namespace Tavolin::Core::Events {

class IDispatcher {
public:
    virtual ~IDispatcher() = default;

    virtual void addEventListener(std::string_view eventName, EventHandlerFunction handler) = 0;
    virtual void addEventListener(int eventID, EventHandlerFunction handler) = 0;
    virtual void addEventListener(std::string_view eventName, DataEventHandlerFunction handler) = 0;
    virtual void addEventListener(int eventID, DataEventHandlerFunction handler) = 0;
    // Removal needs an equal handler, not the same object: equality compares the receiver's id and
    // the call.
    virtual void removeEventListener(std::string_view eventName, EventHandlerFunction handler) = 0;
    virtual void removeEventListener(int eventID, EventHandlerFunction handler) = 0;
    virtual void removeEventListener(std::string_view eventName, DataEventHandlerFunction handler) = 0;
    virtual void removeEventListener(int eventID, DataEventHandlerFunction handler) = 0;
    virtual void dispatchEvent(int eventID) = 0;
    virtual void dispatchEvent(int eventID, const Value& data) = 0;
    virtual void dispatchEvent(std::string_view eventName) = 0;
    virtual void dispatchEvent(std::string_view eventName, const Value& data) = 0;
    virtual void dispatch(int eventID) = 0;
    virtual void dispatch(int eventID, const Value& data) = 0;
    virtual void dispatch(std::string_view eventName) = 0;
    virtual void dispatch(std::string_view eventName, const Value& data) = 0;
    virtual void clearEvents() = 0;
    // A dispatch whose id the caller already has (dispatch(name) hashes the
    // name first); the name still goes with it, for traces.
    virtual void dispatch(int eventID, const Value& data, std::string_view eventName) = 0;
    // Not virtual: it forwards the id that EventName worked out at compile time. A class that
    // overrides another dispatch hides this one unless it repeats it with a using declaration.
    void dispatch(EventName event, const Value& data) { dispatch(event.id, data, event.name); }
};

}  // namespace Tavolin::Core::Events
