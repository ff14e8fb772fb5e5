#pragma once
// Event handlers as (receiver, trampoline) pairs. Two handlers are equal when
// they name the same receiver and the same operation, so code removes a
// handler by building it again: handler<&View::onShot>(this).
//
// The receiver is remembered by identity as well as by address: equality uses
// the ObjectId (a new object at a dead one's address is a different receiver)
// and delivery skips a handler whose receiver has been destroyed.
#include <type_traits>

#include "core/Object.hpp"

namespace Tavolin::Core::Events {

class Event;

template <class Call>
struct HandlerBase {
    Object* receiver = nullptr;  // null for a free function
    ObjectId receiverId{};
    Call call = nullptr;

    bool receiverGone() const { return receiver != nullptr && !ObjectRegistry::alive(receiverId); }
    friend bool operator==(const HandlerBase& a, const HandlerBase& b) {
        return a.receiverId == b.receiverId && a.call == b.call;
    }
};

// handler(): a listener that needs no event object.
struct EventHandlerFunction : HandlerBase<void (*)(Object*)> {
    void operator()() const { call(receiver); }
};

// handler(e): a listener that reads the event.
struct DataEventHandlerFunction : HandlerBase<void (*)(Object*, Event&)> {
    void operator()(Event& e) const { call(receiver, e); }
};

// handler<&T::method>(self): a data handler when method takes Event&, else a
// plain one.
template <auto Method, class T>
auto handler(T* self) {
    static_assert(std::is_base_of_v<Object, T>, "event receivers are Objects");
    if constexpr (std::is_invocable_v<decltype(Method), T*, Event&>) {
        DataEventHandlerFunction h;
        h.receiver = self;
        h.receiverId = static_cast<const Object*>(self)->objectId();
        h.call = [](Object* o, Event& e) { (static_cast<T*>(o)->*Method)(e); };
        return h;
    } else {
        EventHandlerFunction h;
        h.receiver = self;
        h.receiverId = static_cast<const Object*>(self)->objectId();
        h.call = [](Object* o) { (static_cast<T*>(o)->*Method)(); };
        return h;
    }
}

// handler<&freeFunction>(): no receiver.
template <auto Fn>
auto handler() {
    if constexpr (std::is_invocable_v<decltype(Fn), Event&>) {
        DataEventHandlerFunction h;
        h.call = [](Object*, Event& e) { Fn(e); };
        return h;
    } else {
        EventHandlerFunction h;
        h.call = [](Object*) { Fn(); };
        return h;
    }
}

}  // namespace Tavolin::Core::Events
