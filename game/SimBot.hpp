#pragma once
// The built-in player's aiming, for the game's headless player, the
// simulator and the scene tool: it predicts where a shot at each candidate
// angle would land (the rules' own movement and hit test, run on a copy of
// the flight) and picks the landing that bursts the largest group and drops
// the most bubbles, or else the one that joins its colour highest up the
// field.
//
// One choice tries 341 angles. Three things keep it cheap without changing
// a single choice:
// - the flights are the same from one shot to the next while the launcher,
//   the shot's speed and its radius stay, so each angle's flight is worked
//   out once, its state kept every few steps, and a shot is flown again only
//   from just below the field;
// - a map of the slots the hit test looks at, made once per choice, lets a
//   flight skip the rules' hit test on every step where no slot is close
//   enough (by the test's own box and reach, with a margin) for it to find
//   anything, first a few steps at a time, then step by step;
// - a landing slot is valued once however many angles reach it, and the
//   flood fills run on slot numbers with flags instead of searching lists.
// The scratch lives in the bot and is reused: after the first choice on a
// field of a given size a choice allocates nothing. One bot per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/Point.hpp"

class Bubble;
class GameLogic;

class SimBot {
public:
    static constexpr float MIN_ANGLE = -85.0f;
    static constexpr float MAX_ANGLE = 85.0f;
    static constexpr float ANGLE_STEP = 0.5f;
    // Candidate angles, tried from the centre outwards (0, 0.5, -0.5, 1, ...),
    // so that among equal landings the straighter shot wins.
    static constexpr int ANGLE_COUNT = 2 * static_cast<int>(MAX_ANGLE / ANGLE_STEP) + 1;

    SimBot();

    float chooseAngle(const GameLogic& logic) const;
    // Where a shot at this angle (degrees) would land from the launcher; null
    // for a predicted miss.
    const Bubble* predictLanding(const GameLogic& logic, float angle) const;

private:
    using Point = Tavolin::Core::Utils::Point;

    // Steps of a flight looked at in one go before they are looked at one by
    // one.
    static constexpr std::size_t STRETCH = 4;

    // The state of a flight after a step: where the shot is, and its
    // sideways speed (the upward speed never changes).
    struct Step {
        float x, y, vx;
    };
    // A flight keeps its state every MARK_EVERY steps, from the launcher on;
    // it is flown again from the mark nearest below the field.
    struct Flight {
        std::size_t firstMark = 0, marks = 0;
        int steps = 0;  // up to the first step above the ceiling
        float vy = 0, radius = 0;
        float climb = 1;  // the height won per step
    };
    // The flights of every candidate angle, for one launcher position, shot
    // speed and radius.
    struct Flights {
        Point from;
        float speed = -1, radius = -1;
        std::array<Flight, ANGLE_COUNT> flights{};
        std::vector<Step> marks;
    };

    // What one choice reads of the field, once.
    struct Field {
        int rows = 0, cols = 0;
        // Slot number (row * cols + col) of each slot, by address.
        std::vector<std::pair<const Bubble*, int>> byAddress;
        std::vector<const Bubble*> slots;
        // Neighbour slot numbers of slot i: neighbourList from
        // neighbourStart[i] to neighbourStart[i + 1].
        std::vector<int> neighbourStart, neighbourList;
        std::vector<std::uint8_t> enabled;
        int enabledCount = 0;

        // The centres of the slots the hit test looks at (every enabled slot,
        // and every slot of row 0), sorted into square cells.
        float halfStep = 0;  // seconds of flight either side of the shot in the test's box
        float reach = 0;     // the shot's reach plus a slot's radius, with the margin
        float cell = 1;      // also the widest the box reaches from the shot
        float perCell = 1;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        int cellsX = 0, cellsY = 0;
        std::vector<int> cellStart;
        std::vector<Point> cellCentres;

        // The value of landing in each slot, once known.
        std::vector<float> value;
        std::vector<std::uint8_t> valued;
        // Flood-fill scratch.
        std::vector<std::uint8_t> inGroup, held;
        std::vector<int> queue;

        void read(const GameLogic& logic);
        // -1 for a bubble that is not a slot of the grid.
        int slotNumber(const Bubble* b) const;
        int cellX(float x) const;
        int cellY(float y) const;
        // How far the hit test's box reaches from a shot of this velocity,
        // sideways and up, and how far from the line of flight a slot's
        // centre may be (times the speed).
        struct Reach {
            float x, y, line;
        };
        Reach reachOf(float vx, float vy) const;
        // The hit test could find something on some step of a flight from
        // `from` to `to` (one straight stretch, upward speed vy): some slot
        // it looks at is inside its box and within reach of the line of
        // flight.
        bool mayHit(const Step& from, const Step& to, float vy, const Reach& box) const;
    };

    // Flies from `from` at the angle of this sine and cosine, appending the
    // flight's marks.
    static Flight fly(const Point& from, float sinA, float cosA, float speed, float radius, std::vector<Step>& marks);
    void prepareFlights(const GameLogic& logic) const;
    const Bubble* land(const GameLogic& logic, const Flight& flight, const std::vector<Step>& marks) const;
    float valueOf(const GameLogic& logic, int slot) const;
    static float angleAt(int angleIndex);

    std::array<float, ANGLE_COUNT> sin_{};
    std::array<float, ANGLE_COUNT> cos_{};
    mutable Flights flights_;
    mutable Field field_;
    mutable std::vector<Step> oneOff_;  // the marks of predictLanding's flight
};
