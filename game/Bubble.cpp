/*
 * Flies the shot, finds the group a landed bubble completes, and reports flights and landings as
 * events. tick() moves a bubble that shoot() set off; after a landing, snap() collects the
 * matching group and passes each member to burst(), while drop() is called from outside. State is
 * written before its event goes out, except that burst and drop events are sent while the bubble
 * is still enabled. The walks follow the neighbour lists and skip disabled bubbles, so both must
 * be current before a walk starts.
 */
#include "game/Bubble.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/DynamicObject.hpp"
#include "core/EData.hpp"
#include "game/BubbleMessage.hpp"

using Tavolin::Core::Events::EventName;

namespace {

bool contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The lists of the neighbour walks, kept from one landing to the next so a
// walk over a hundred bubbles allocates nothing once they have grown. A walk
// that starts while the same kind runs (from a handler of its events) gets
// a list of its own.
struct Scratch {
    std::vector<Bubble*> list;
    bool inUse = false;
};

class ScratchList {
public:
    // clear() keeps the capacity, which is what makes reuse cheap. A nested user leaves s_ null,
    // so its destructor does not release the list the outer walk still holds.
    explicit ScratchList(Scratch& s) : s_(s.inUse ? nullptr : &s) {
        if (!s_) return;
        s_->inUse = true;
        s_->list.clear();
    }
    ~ScratchList() {
        if (s_) s_->inUse = false;
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    std::vector<Bubble*>& get() { return s_ ? s_->list : own_; }

private:
    Scratch* s_;
    std::vector<Bubble*> own_;
};

Scratch gMatching, gChecked, gTouched;  // the game runs on one thread

}  // namespace

Bubble::Bubble(Tavolin::Core::Events::IDispatcher& game, float radius, bool freeFloat)
    : _game(&game), _radius(radius), _freeFloat(freeFloat) {}

void Bubble::announce(Tavolin::Core::Events::EventName name) { _game->dispatch(name, Value(this)); }

void Bubble::pos(const Point& value) {
    if (value.equals(_pos)) return;
    _pos = value;
    _lastPos = value;
    if (_enabled) announce(BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED);
}

// May be called on an enabled bubble, as swapBubbles() does to change the colour, and sends the
// event again. It leaves _moving alone; disable() is what ends a flight.
void Bubble::enable(const std::string& type, const Point& pos) {
    _type = type;
    const Point at = pos;  // pos may be this bubble's own position
    _pos = at;
    _lastPos = at;
    _connected = false;
    _enabled = true;
    announce(BubbleMessage::NOTIFY_BUBBLE_ENABLED);
}

void Bubble::disable() {
    _enabled = false;
    _moving = false;
    announce(BubbleMessage::NOTIFY_BUBBLE_DISABLED);
}

void Bubble::shoot(float angle, float speed) {
    _moving = true;
    _speed = launchVelocity(angle, speed);
    announce(BubbleMessage::NOTIFY_BUBBLE_SHOT);
}

Bubble::Point Bubble::launchVelocity(float angle, float speed) {
    const double theta = static_cast<double>(angle) / 180.0 * std::numbers::pi;
    // Up is negative y: angle 0 gives (0, -speed), and 30 degrees at speed 2 gives about (1,
    // -1.73).
    return Point(static_cast<float>(std::sin(theta)) * speed, -static_cast<float>(std::cos(theta)) * speed);
}

void Bubble::tick(float delta) {
    // A stalled frame counts as at most 1/30 s: after 0.2 s at speed 2 the bubble moves 0.067
    // instead of 0.4, which could carry it past others untested.
    if (_moving) iterateMovement(std::min(delta, 1.0f / MIN_TICK_FRAMERATE));
}

bool Bubble::advance(Point& pos, Point& speed, float radius, float delta) {
    pos.x(pos.x() + speed.x() * delta);
    pos.y(pos.y() + speed.y() * delta);
    if (pos.x() <= radius) {
        // The overshoot is mirrored, not cut off: with radius 0.05 an x of 0.03 becomes 0.07, and
        // at the right wall 0.97 becomes 0.93.
        pos.x(2 * radius - pos.x());
        speed.x(-speed.x());
        return true;
    }
    if (pos.x() >= 1 - radius) {
        pos.x(2 * (1 - radius) - pos.x());
        speed.x(-speed.x());
        return true;
    }
    return false;
}

void Bubble::iterateMovement(float delta) {
    _lastPos = _pos;
    if (advance(_pos, _speed, _radius, delta)) announce(BubbleMessage::NOTIFY_BUBBLE_BOUNCED);
    // Sent last, because GameLogic may land the shot and reload the launcher from this event,
    // after which _pos is that of the next shot.
    announce(BubbleMessage::NOTIFY_BUBBLE_POSITION_UPDATED);
}

int Bubble::snap(const Point& from, const Point& to) {
    _pos = to;
    auto data = makeRecord({{"from", makePoint(from)}, {"to", makePoint(to)}});
    _game->dispatch(EventName(BubbleMessage::NOTIFY_BUBBLE_SNAPPED), Value(makeEData(std::move(data), this)));

    ScratchList list(gMatching);
    std::vector<Bubble*>& matching = list.get();
    // The whole group is collected before the first burst, as burst() disables bubbles and the
    // walk skips those. This bubble heads the list, so it bursts with index 0.
    checkForNeighborMatches(matching, nullptr);
    const int n = static_cast<int>(matching.size());
    if (n >= MATCHES_NEEDED_TO_BURST) {
        for (int i = 0; i < n; ++i) matching[static_cast<std::size_t>(i)]->burst(i);
    }
    return n;
}

void Bubble::checkForNeighborMatches(std::vector<Bubble*>& matching, std::vector<Bubble*>* checked) {
    // Walk numbers only need to differ from the last few: a wrap-around
    // after four billion fills could only meet a mark left that long ago.
    static std::uint32_t lastWalk = 0;
    // Zero is skipped because _checkedInWalk starts at 0, and an unvisited bubble would pass as
    // checked.
    const std::uint32_t walk = ++lastWalk == 0 ? ++lastWalk : lastWalk;
    std::optional<ScratchList> fresh;
    if (checked == nullptr) {
        checked = &fresh.emplace(gChecked).get();
        checked->push_back(this);
        matching.push_back(this);
    }
    for (Bubble* b : *checked) b->_checkedInWalk = walk;
    matchFrom(matching, *checked, walk);
}

void Bubble::matchFrom(std::vector<Bubble*>& matching, std::vector<Bubble*>& checked, std::uint32_t walk) {
    for (Bubble* n : _neighbors) {
        if (!n->_enabled || n->_checkedInWalk == walk) continue;
        // Marked before descending, so mutual neighbour links cannot loop. Other colours are
        // marked but not entered: along red, red, blue, red the walk from the left finds two.
        n->_checkedInWalk = walk;
        checked.push_back(n);
        if (n->_type == _type) {
            matching.push_back(n);
            n->matchFrom(matching, checked, walk);
        }
    }
}

void Bubble::touchNeighbors(const Point& origin, const PointRef& dir, int recursionLevel,
                            std::vector<Bubble*>* touched) {
    (void)origin;  // the push depends on the flight direction only
    std::optional<ScratchList> fresh;
    if (touched == nullptr) {
        touched = &fresh.emplace(gTouched).get();
        touched->push_back(this);
    }
    for (Bubble* n : _neighbors) {
        if (!n->_enabled || contains(*touched, n)) continue;
        Point d = _pos.subtract(n->_pos);
        d.normalize();
        // Gives 1 for a neighbour straight ahead in the flight direction, 0.5 for one beside it
        // and 0 for one behind.
        const float amount = (1 - d.dotProduct(*dir)) * 0.5f;
        auto data = makeRecord({{"dir", dir}, {"amount", amount}, {"distance", recursionLevel}});
        _game->dispatch(EventName(BubbleMessage::NOTIFY_BUBBLE_TOUCHED), Value(makeEData(std::move(data), n)));
        touched->push_back(n);
    }
    if (recursionLevel >= MAX_RECURSIONS) return;
    // A loop of its own, so that all direct neighbours have had their event with distance 0 before
    // the next ring gets distance 1.
    for (Bubble* n : _neighbors) {
        if (n->_enabled) n->touchNeighbors(origin, dir, recursionLevel + 1, touched);
    }
}

void Bubble::burst(int indexInGroup) {
    _game->dispatch(EventName(BubbleMessage::NOTIFY_BUBBLE_BURSTED), Value(indexEvent(indexInGroup)));
    disable();
}

void Bubble::drop(int indexInGroup) {
    _game->dispatch(EventName(BubbleMessage::NOTIFY_BUBBLE_DROPPED), Value(indexEvent(indexInGroup)));
    disable();
}

EDataRef Bubble::indexEvent(int indexInGroup) {
    // Filled again only when nothing else holds the payload or its record:
    // no handler can see a payload it kept change.
    if (_indexEvent && _indexEvent.use_count() == 1 && _indexEvent->data() && _indexEvent->data().use_count() == 1) {
        if (Value* index = _indexEvent->data()->Find("burstIndex")) {
            *index = Value(indexInGroup);
            return _indexEvent;
        }
    }
    _indexEvent = makeEData(makeRecord({{"burstIndex", indexInGroup}}), this);
    return _indexEvent;
}

void Bubble::markConnected() {
    _connected = true;
    // The flags must have been cleared beforehand, as dropIsolatedBubbles() does: a bubble still
    // marked stops the walk there.
    for (Bubble* n : _neighbors) {
        if (n->_enabled && !n->_connected) n->markConnected();
    }
}
