/*
 * Stores handlers by event id and delivers events to them. The forms that take a name hash it
 * first, so a name and its hash reach the same entry, and the adding and removing forms all end in
 * the add() and remove() templates. The dispatch forms meet in the one that takes id, data and
 * name, which calls the hook, then the data handlers, then the plain ones. Handlers may change the
 * registry during a delivery, so no pointer into the maps is used after a handler has run.
 */
#include "core/ListenerRegistry.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

#include "core/Hash.hpp"
#include "core/Log.hpp"

namespace Tavolin::Core::Events {
namespace {

constexpr std::size_t kInlineSnapshot = 16;

// Runs call(h) for a snapshot of list taken now.
// The stack room is left uninitialised and only the handlers present are
// copied in: filling all sixteen first cost more than most deliveries.
template <class H, class F>
void forEachInSnapshot(const std::vector<H>& list, F&& call) {
    // The copies in the stack buffer are never destroyed one by one, which is only right for
    // trivially destructible handlers.
    static_assert(std::is_trivially_copyable_v<H> && std::is_trivially_destructible_v<H>);
    const std::size_t n = list.size();
    alignas(H) unsigned char local[sizeof(H) * kInlineSnapshot];
    std::unique_ptr<H[]> heap;
    H* snap = nullptr;
    // 16 handlers still fit on the stack; a 17th moves the whole copy to the heap.
    if (n > kInlineSnapshot) {
        heap = std::make_unique<H[]>(n);
        snap = heap.get();
        std::copy(list.begin(), list.end(), snap);
    } else {
        std::uninitialized_copy(list.begin(), list.end(), reinterpret_cast<H*>(local));
        snap = std::launder(reinterpret_cast<H*>(local));
    }
    // Only the copy and n are used here: a handler that adds another may make the list, or the map
    // around it, reallocate.
    for (std::size_t i = 0; i < n; ++i) call(snap[i]);
}

}  // namespace

template <class H>
void ListenerRegistry::add(std::vector<Entry<H>>& map, int id, H handler, std::string_view graphName,
                           const char* dupMessage) {
    for (Entry<H>& e : map) {
        if (e.id != id) continue;
        // Only the map of the same kind is searched, so a plain and a data handler of one receiver
        // can share an id.
        if (rejectDuplicates_ && std::find(e.list.begin(), e.list.end(), handler) != e.list.end()) {
            Utils::Log::message(std::string(dupMessage) + std::string(graphName));
            return;
        }
        e.list.push_back(handler);
        return;
    }
    map.push_back(Entry<H>{id, {handler}});
}

template <class H>
void ListenerRegistry::remove(std::vector<Entry<H>>& map, int id, const H& handler) {
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->id != id) continue;
        auto found = std::find(it->list.begin(), it->list.end(), handler);
        // Erases the first equal handler only: where duplicates are allowed, one added twice and
        // removed once is still called once.
        if (found != it->list.end()) it->list.erase(found);
        return;
    }
}

void ListenerRegistry::addEventListener(std::string_view eventName, EventHandlerFunction handler) {
    addEventListener(hashName(eventName), handler, eventName);
}
void ListenerRegistry::addEventListener(int eventID, EventHandlerFunction handler) {
    // The id's digits stand in for the name in the duplicate message: id 42 logs "has
    // ===========Listen=42".
    addEventListener(eventID, handler, std::to_string(eventID));
}
void ListenerRegistry::addEventListener(std::string_view eventName, DataEventHandlerFunction handler) {
    addEventListener(hashName(eventName), handler, eventName);
}
void ListenerRegistry::addEventListener(int eventID, DataEventHandlerFunction handler) {
    addEventListener(eventID, handler, std::to_string(eventID));
}
void ListenerRegistry::addEventListener(int eventID, EventHandlerFunction handler, std::string_view eventGraphName) {
    add(listners, eventID, handler, eventGraphName, "has ===========Listen=");
}
void ListenerRegistry::addEventListener(int eventID, DataEventHandlerFunction handler,
                                        std::string_view eventGraphName) {
    add(dataListners, eventID, handler, eventGraphName, "has ===========DataListen=");
}

void ListenerRegistry::removeEventListener(std::string_view eventName, EventHandlerFunction handler) {
    remove(listners, hashName(eventName), handler);
}
void ListenerRegistry::removeEventListener(int eventID, EventHandlerFunction handler) {
    remove(listners, eventID, handler);
}
void ListenerRegistry::removeEventListener(std::string_view eventName, DataEventHandlerFunction handler) {
    remove(dataListners, hashName(eventName), handler);
}
void ListenerRegistry::removeEventListener(int eventID, DataEventHandlerFunction handler) {
    remove(dataListners, eventID, handler);
}

void ListenerRegistry::dispatch(std::string_view eventName) { dispatch(hashName(eventName), Value(), eventName); }
void ListenerRegistry::dispatch(std::string_view eventName, const Value& data) {
    dispatch(hashName(eventName), data, eventName);
}

void ListenerRegistry::dispatch(int eventID, const Value& data, std::string_view eventName) {
    // Runs before the lookups, so the hook also sees events that nobody listens to.
    onDispatch(eventID, eventName, data);
    // One Event serves both groups, so a data handler can stop the plain ones too. If receiver A
    // calls stopPropagation(), A's plain handlers still run and B's are skipped; after
    // stopImmediatePropagation() none run.
    Event e(eventID, eventName, data, this);
    // The registry itself may be disposed by a handler; its maps stay valid
    // (only emptied) because disposal never frees the registry mid-call.
    if (const auto* entry = findEntry(dataListners, eventID)) {
        forEachInSnapshot(entry->list, [&e](const DataEventHandlerFunction& h) {
            // Tested at the call, not when the copy was made, because an earlier handler may have
            // destroyed this receiver. It comes before canBeDisptached(), which would otherwise
            // record the dead receiver as current target.
            if (h.receiverGone()) return;
            if (e.canBeDisptached(h.receiver)) h(e);
        });
    }
    // Looked up only now, since the data handlers may have changed the map; a plain handler they
    // added is called in this same dispatch.
    if (const auto* entry = findEntry(listners, eventID)) {
        forEachInSnapshot(entry->list, [&e](const EventHandlerFunction& h) {
            if (h.receiverGone()) return;
            if (e.canBeDisptached(h.receiver)) h();
        });
    }
}

void ListenerRegistry::clearEvents() {
    // Drops the entries with their storage, including what reserveListeners() made. A group
    // already running finishes its copy.
    listners.clear();
    dataListners.clear();
}

void ListenerRegistry::reserveListeners(std::string_view eventName) {
    const int id = hashName(eventName);
    if (!findEntry(listners, id)) listners.push_back({id, {}});
    if (!findEntry(dataListners, id)) dataListners.push_back({id, {}});
    for (auto& e : listners) {
        // Room for one handler; a second one may allocate again.
        if (e.id == id) e.list.reserve(1);
    }
    for (auto& e : dataListners) {
        if (e.id == id) e.list.reserve(1);
    }
}

bool ListenerRegistry::empty() const {
    // Emptied entries stay in the maps, so the lists are tested, not the maps.
    const auto none = [](const auto& e) { return e.list.empty(); };
    return std::all_of(listners.begin(), listners.end(), none) &&
           std::all_of(dataListners.begin(), dataListners.end(), none);
}

int ListenerRegistry::listenerCount(int eventID) const {
    // Handlers whose receiver has died still count until they are removed or the registry is
    // cleared.
    int n = 0;
    if (const auto* e = findEntry(listners, eventID)) n += static_cast<int>(e->list.size());
    if (const auto* e = findEntry(dataListners, eventID)) n += static_cast<int>(e->list.size());
    return n;
}

}  // namespace Tavolin::Core::Events
