/*
 * Keeps the entries in a vector sorted by id, so that find, add and remove can share the same
 * binary search. A caller books with add and then calls age repeatedly, which hands back a copy of
 * an entry whose time has run out.
 */
#include "effects/SoundWaitTable.hpp"

#include <algorithm>

#include "engine/Clock.hpp"

namespace Effects {

SoundWaitTable::SoundWaitTable() { entries_.reserve(16); }

const SoundUO* SoundWaitTable::find(int id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const SoundUO& e, int v) { return e.id < v; });
    return it != entries_.end() && it->id == id ? &*it : nullptr;
}

bool SoundWaitTable::add(int id, float vol, float waitTime, float delayTime, double now) {
    // Finds the first entry whose id is not below the new one: either the duplicate, or the spot
    // where inserting keeps the order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const SoundUO& e, int v) { return e.id < v; });
    if (it != entries_.end() && it->id == id) return false;
    entries_.insert(it, SoundUO{id, vol, now, waitTime, delayTime});
    return true;
}

bool SoundWaitTable::remove(int id) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const SoundUO& e, int v) { return e.id < v; });
    if (it == entries_.end() || it->id != id) return false;
    entries_.erase(it);
    return true;
}

SoundWaitTable::Step SoundWaitTable::age(double now) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        SoundUO& e = *it;
        if (e.lastTime == 0) {
            e.lastTime = now;
            continue;
        }
        const double elapsed = now - e.lastTime;
        Step step;
        // The delay alone decides here; waitTime just travels along in the copy for the caller to
        // use.
        if (e.delayTime > 0) {
            if (!Engine::Clock::reached(elapsed, e.delayTime)) continue;
            step.outcome = Step::Outcome::Due;
        } else {
            // Strictly more than the hold-back; rounding noise of the clock
            // does not count as more.
            if (!(elapsed - e.waitTime > Engine::Clock::kTolerance)) continue;
            step.outcome = Step::Outcome::Released;
        }
        // Copied before the erase, since e refers into the vector and the erase invalidates it.
        step.entry = e;
        entries_.erase(it);
        return step;
    }
    return {};
}

}  // namespace Effects
