#pragma once
// The listener registry behind EventDispatcher and EventDispatcherBase: two
// maps from event id to an ordered handler list (data listeners and plain
// listeners). An entry whose last handler has gone stays, empty, so that
// adding and removing the same listener frame after frame (an enter-frame
// handler, a timer's completion) reuses its storage instead of allocating.
//
// Delivery is synchronous and re-entrant. Each group (data listeners first,
// then plain ones) runs over a copy of its list taken when the group starts,
// so handlers added or removed meanwhile do not change the running delivery.
// The copy lives on the stack for up to 16 handlers, so a dispatch allocates
// nothing in the common case.
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.hpp"
#include "core/IDispatcher.hpp"
#include "core/Object.hpp"

namespace Tavolin::Core::Events {

class ListenerRegistry : public Object, public IDispatcher {
public:
    void addEventListener(std::string_view eventName, EventHandlerFunction handler) override;
    void addEventListener(int eventID, EventHandlerFunction handler) override;
    void addEventListener(std::string_view eventName, DataEventHandlerFunction handler) override;
    void addEventListener(int eventID, DataEventHandlerFunction handler) override;
    void addEventListener(int eventID, EventHandlerFunction handler, std::string_view eventGraphName);
    void addEventListener(int eventID, DataEventHandlerFunction handler, std::string_view eventGraphName);

    void removeEventListener(std::string_view eventName, EventHandlerFunction handler) override;
    void removeEventListener(int eventID, EventHandlerFunction handler) override;
    void removeEventListener(std::string_view eventName, DataEventHandlerFunction handler) override;
    void removeEventListener(int eventID, DataEventHandlerFunction handler) override;

    void dispatchEvent(int eventID) override { dispatch(eventID, Value(), {}); }
    void dispatchEvent(int eventID, const Value& data) override { dispatch(eventID, data, {}); }
    void dispatchEvent(std::string_view eventName) override { dispatch(eventName); }
    void dispatchEvent(std::string_view eventName, const Value& data) override { dispatch(eventName, data); }
    void dispatch(int eventID) override { dispatch(eventID, Value(), {}); }
    void dispatch(int eventID, const Value& data) override { dispatch(eventID, data, {}); }
    void dispatch(std::string_view eventName) override;
    void dispatch(std::string_view eventName, const Value& data) override;
    void dispatch(int eventID, const Value& data, std::string_view eventName) override;
    using IDispatcher::dispatch;

    void clearEvents() override;
    // Makes the entries of an event now, so that its first listener, added
    // later in play, allocates nothing (a pool of timers made at a level's
    // start, each used for the first time much later).
    void reserveListeners(std::string_view eventName);

    static std::vector<EventHandlerFunction> cloenArray(const std::vector<EventHandlerFunction>& list) { return list; }
    static std::vector<DataEventHandlerFunction> cloenArray(const std::vector<DataEventHandlerFunction>& list) {
        return list;
    }

    // Number of handlers registered under an id (both kinds); for tests and tools.
    int listenerCount(int eventID) const;
    bool empty() const;

protected:
    explicit ListenerRegistry(bool rejectDuplicates) : rejectDuplicates_(rejectDuplicates) {}

    // Called at the start of every dispatch, before any handler: a hook for
    // tracing channels. The default does nothing.
    virtual void onDispatch(int /*eventID*/, std::string_view /*eventName*/, const Value& /*data*/) {}

    template <class H>
    struct Entry {
        int id;
        std::vector<H> list;
    };
    std::vector<Entry<EventHandlerFunction>> listners;
    std::vector<Entry<DataEventHandlerFunction>> dataListners;

    template <class H>
    static const Entry<H>* findEntry(const std::vector<Entry<H>>& map, int id);

private:
    template <class H>
    void add(std::vector<Entry<H>>& map, int id, H handler, std::string_view graphName, const char* dupMessage);
    template <class H>
    static void remove(std::vector<Entry<H>>& map, int id, const H& handler);

    bool rejectDuplicates_;
};

template <class H>
const ListenerRegistry::Entry<H>* ListenerRegistry::findEntry(const std::vector<Entry<H>>& map, int id) {
    for (const Entry<H>& e : map) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

}  // namespace Tavolin::Core::Events
