#pragma once
// One slot of the field, or the one bubble the player shoots. A Bubble draws
// nothing: every change is announced on the game's event channel.
//
// Geometry is in field units: x from 0 (left wall) to 1 (right wall), y down
// from the ceiling at 0. Speeds are field units per second.
//
// Neighbours are plain pointers to sibling slots of the same grid: the grid
// owns all of them and disposes them together, and a neighbour list never
// outlives its grid.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Hash.hpp"
#include "core/IDispatcher.hpp"
#include "core/Object.hpp"
#include "core/Point.hpp"
#include "core/Value.hpp"

class Bubble : public Object {
public:
    using Point = Tavolin::Core::Utils::Point;

    static constexpr float MIN_TICK_FRAMERATE = 30.0f;
    static constexpr int MAX_RECURSIONS = 1;
    static constexpr int MATCHES_NEEDED_TO_BURST = 3;

    Bubble(Tavolin::Core::Events::IDispatcher& game, float radius, bool freeFloat);

    float radius() const { return _radius; }
    bool freeFloat() const { return _freeFloat; }
    Point& speed() { return _speed; }
    const Point& speed() const { return _speed; }
    const Point& pos() const { return _pos; }
    // Moves the bubble; announces it only when it is enabled and it moved.
    void pos(const Point& value);
    const Point& lastPos() const { return _lastPos; }
    const std::vector<Bubble*>& neighbors() const { return _neighbors; }
    const std::string& type() const { return _type; }
    bool connected() const { return _connected; }
    bool enabled() const { return _enabled; }
    bool moving() const { return _moving; }

    void enable(const std::string& type, const Point& pos);
    void disable();
    // angle in degrees, 0 straight up, positive to the right.
    void shoot(float angle, float speed);
    // The velocity shoot() gives, to the last bit. Shared with aim predictors.
    static Point launchVelocity(float angle, float speed);
    void tick(float delta);
    void iterateMovement(float delta);

    // Moves pos by speed over delta and bounces it off the side walls.
    // Returns true when it bounced. Shared with aim predictors.
    static bool advance(Point& pos, Point& speed, float radius, float delta);

    int snap(const Point& from, const Point& to);
    // checked == nullptr starts a new flood fill from this bubble; a given
    // list counts as already checked and gets every bubble the fill checks.
    void checkForNeighborMatches(std::vector<Bubble*>& bubblesMatching, std::vector<Bubble*>* bubblesChecked);
    void touchNeighbors(const Point& origin, const PointRef& dir, int recursionLevel,
                        std::vector<Bubble*>* touchedBubbles);
    void burst(int indexInGroup);
    void drop(int indexInGroup);
    void markDisconnected() { _connected = false; }
    void markConnected();
    void removeNeighbors() { _neighbors = {}; }
    void addNeighbor(Bubble* other) { _neighbors.push_back(other); }
    void Dispose() { _neighbors = {}; }

private:
    void announce(Tavolin::Core::Events::EventName name);
    // The payload of a burst or drop event ({"burstIndex": i}, sent by this
    // bubble), kept for the next one: a burst sends a hundred in one frame.
    EDataRef indexEvent(int indexInGroup);
    void matchFrom(std::vector<Bubble*>& matching, std::vector<Bubble*>& checked, std::uint32_t walk);

    Tavolin::Core::Events::IDispatcher* _game;
    float _radius;
    bool _freeFloat;
    Point _speed;
    Point _pos;
    Point _lastPos;
    std::vector<Bubble*> _neighbors;
    std::string _type;
    bool _connected = false;
    bool _enabled = false;
    bool _moving = false;
    // The flood fill that last checked this bubble: membership of its
    // checked list in one compare, where a search of the list made a burst
    // of a hundred bubbles quadratic.
    std::uint32_t _checkedInWalk = 0;
    EDataRef _indexEvent;
};
