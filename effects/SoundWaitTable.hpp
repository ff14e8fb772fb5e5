#pragma once
// The sounds a player is holding back or has been asked to play later, one
// entry per sound id (the player's `WaitHash`).
//
// An id is free, held back (an entry without delay: further plays of the id
// are dropped until waitTime seconds have passed since it played), or
// delayed (an entry with delay: it plays once delayTime seconds have passed,
// and any other request for the id meanwhile is dropped).
//
// age() is one step of the player's frame event. Entries are walked in
// ascending id order, and at most one entry leaves per step: a sound id
// freed or played in one step lets the others wait for the next. That keeps
// a burst of due sounds from all landing in one frame.
//
// Room for the thirteen effect ids is kept from the start, so booking and
// ageing do not allocate in play.
#include <cstddef>
#include <vector>

namespace Effects {

struct SoundUO {
    int id = 0;
    float vol = 1;
    double lastTime = 0;  // when the entry began (game time); 0: not yet begun
    float waitTime = 0;   // hold-back after playing, seconds
    float delayTime = 0;  // wait before playing, seconds
};

class SoundWaitTable {
public:
    struct Step {
        enum class Outcome { Nothing, Released, Due };
        Outcome outcome = Outcome::Nothing;
        SoundUO entry;  // the entry that left (Released or Due)
    };

    SoundWaitTable();

    bool contains(int id) const { return find(id) != nullptr; }
    const SoundUO* find(int id) const;
    // Adds an entry that began at now. False, and nothing changes, when the
    // id already has one.
    bool add(int id, float vol, float waitTime, float delayTime, double now);
    bool remove(int id);
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // One ageing step at game time now. An entry that has not begun
    // (lastTime 0, booked at time 0) begins now and is passed over. A
    // delayed entry whose delay has run out leaves as Due (the caller plays
    // it); a held-back entry whose hold-back is over (strictly more than
    // waitTime) leaves as Released. The walk stops at the first entry that
    // leaves.
    Step age(double now);

private:
    std::vector<SoundUO> entries_;  // sorted by id
};

}  // namespace Effects
