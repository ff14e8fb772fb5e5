#pragma once
// Where a shot at a given angle would land, asked of the rules themselves:
// the flight is stepped with the shot bubble's own movement step
// (Bubble::advance, from the velocity Bubble::shoot gives) and tested after
// every step with the rules' own hit test (GameLogic::findSnapTarget), just
// as GameLogic::tick and its position handler do for a real shot. So for a
// flight stepped with the same frame step, the predicted slot is the slot
// the shot snaps into, bit for bit. Nothing of the logic changes.
//
// The hit test samples the flight once per frame: a flight stepped with
// other frame lengths passes through other sample points, and in rare
// knife-edge cases (a flight line grazing the reach of two bubbles) may end
// in another slot. The prediction therefore takes the frame step the level
// runs at (frameStep below).
//
// Cost: steps below the lowest bubble the hit test could reach are moved
// without a test (exactly: no slot can be a candidate there, see reachLine
// in the source). No allocation: the result has fixed capacity.
#include <array>

#include "core/Point.hpp"

class Bubble;
class GameLogic;

struct AimPrediction {
    using Point = Tavolin::Core::Utils::Point;

    enum class Outcome {
        Snaps,    // the shot snaps into slot
        Misses,   // it passes the ceiling with no slot found (the rules' miss)
        TooLong,  // no end within AimGuide::MAX_STEPS (a flight all but level)
    };

    static constexpr int MAX_POINTS = 64;

    // The flight as straight pieces: the launcher, each wall contact in
    // order, and the centre of the shot where the flight ends (where it is
    // when it snaps, or its first step above the ceiling). Bounces past
    // MAX_POINTS - 2 are counted in bounces but not kept; the last point is
    // always the end.
    std::array<Point, MAX_POINTS> points{};
    int numPoints = 0;
    int bounces = 0;
    Outcome outcome = Outcome::TooLong;
    // The free slot the shot snaps into (Snaps only), with its row and
    // column; null and -1 otherwise.
    const Bubble* slot = nullptr;
    int row = -1;
    int col = -1;
    // Movement steps the flight took.
    int steps = 0;
};

class AimGuide {
public:
    // A bound on the work of one prediction. Flights that long only come
    // from angles within about half a degree of level (with the game's shot
    // speed of 1.5 a flight at 89.5 degrees takes some 8400 steps of 1/80 s
    // from the launcher to the ceiling).
    static constexpr int MAX_STEPS = 20000;

    // The step a tick of the rules moves a flying bubble: the frame delta,
    // at most 1 / Bubble::MIN_TICK_FRAMERATE. A delta of 0 or less (no frame
    // yet) or not finite counts as one frame at FrameLoop::FRAME_RATE.
    static float movementStep(float frameDelta);

    // The shot the logic would fire now at angle (degrees, 0 straight up,
    // positive to the right) from its launcher with its shot speed, stepped
    // by movementStep(frameDelta) per frame. Reads the logic only.
    static void predict(const GameLogic& logic, float angle, float frameDelta, AimPrediction& out);
};
