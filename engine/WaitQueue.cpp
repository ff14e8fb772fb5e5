/*
 * Keeps waits sorted by due time and runs the callbacks of those that have come due, earliest
 * first.
 */
#include "engine/WaitQueue.hpp"

#include <algorithm>
#include <limits>

#include "engine/Clock.hpp"

namespace Engine {

WaitId WaitQueue::add(double due, std::function<void()> callback) {
    const WaitId id = nextId_++;
    // upper_bound lands behind equal due times, so such waits run in the order they were added.
    const auto at = std::upper_bound(waits_.begin(), waits_.end(), due,
                                     [](double d, const Wait& w) { return d < w.due; });
    waits_.insert(at, Wait{due, id, std::move(callback)});
    return id;
}

bool WaitQueue::cancel(WaitId id) {
    const auto it = std::find_if(waits_.begin(), waits_.end(), [id](const Wait& w) { return w.id == id; });
    if (it == waits_.end()) return false;
    waits_.erase(it);
    return true;
}

double WaitQueue::nextDue() const {
    // Sorted by due time: the front is the earliest.
    return waits_.empty() ? std::numeric_limits<double>::infinity() : waits_.front().due;
}

void WaitQueue::runDue(double now) {
    // Waits added by callbacks get higher ids and are left for a later call, so one that keeps
    // adding itself cannot hold this loop for ever.
    const WaitId newest = nextId_ - 1;
    for (;;) {
        // Callbacks may add or cancel waits, so look again from the front.
        auto it = std::find_if(waits_.begin(), waits_.end(), [newest](const Wait& w) { return w.id <= newest; });
        if (it == waits_.end() || !Clock::reached(now - it->due, 0)) return;
        // Taken out and erased before the call, which may itself change waits_ and invalidate the
        // iterator.
        std::function<void()> callback = std::move(it->callback);
        waits_.erase(it);
        if (callback) callback();
    }
}

}  // namespace Engine
