#pragma once
// One delivery of a named event. Made fresh by every dispatch and never
// reused; it refers to the payload for the length of the delivery only.
#include <string_view>

#include "core/Value.hpp"

namespace Tavolin::Core::Events {

class IDispatcher;

class Event {
public:
    static constexpr std::string_view ENTER_FRAME = "enterframe";
    static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
    static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr std::string_view REMOVED = "removed";
    static constexpr std::string_view FLY_SCORE_END = "flyscoreend";

    Event(int id, std::string_view name, const Value& data, IDispatcher* dispatcher)
        : _id(id), _name(name), _data(data), _dispatcher(dispatcher) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    int id() const { return _id; }
    // Empty when the event was dispatched by id.
    std::string_view name() const { return _name; }
    const Value& data() const { return _data; }
    IDispatcher* dispatcher() const { return _dispatcher; }
    IDispatcher* target() const { return _dispatcher; }
    bool isStoped() const { return _isStoped; }
    bool isLocked() const { return _isLocked; }
    Object* currentTarget() const { return _currentTarget; }

    // The payload as EData (null when it is something else).
    EData* edata() const { return _data.is(Value::Kind::EventData) ? _data.asEData().get() : nullptr; }

    void stopPropagation() { _isStoped = true; }
    void stopImmediatePropagation() { _isStoped = _isLocked = true; }

    // Whether the handler of this receiver may still be called; remembers the
    // receiver as the current target while the event is not stopped.
    bool canBeDisptached(Object* receiver);

private:
    int _id;
    std::string_view _name;
    const Value& _data;
    IDispatcher* _dispatcher;
    bool _isStoped = false;
    bool _isLocked = false;
    Object* _currentTarget = nullptr;
};

// A small general payload. An Object, so a dispatch can pass it by handle
// for the length of the delivery: Value(&payload), read with
// e.data().asObject<EventData>().
struct EventData : Object {
    explicit EventData(Value d) : data(std::move(d)) {}
    EventData(int i, std::string s) : int_data(i), str_data(std::move(s)) {}

    int int_data = 0;
    std::string str_data;
    Value data;
};

struct MouseEvent {
    static constexpr std::string_view MOUSE_DOWN = "mousedown";
    static constexpr std::string_view MOUSE_UP = "mouseup";
    static constexpr std::string_view MOUSE_MOVE = "mouseDrag";
    static constexpr std::string_view DOUBLE_CLICK = "doubleClick";
};

}  // namespace Tavolin::Core::Events
