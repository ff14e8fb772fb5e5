#include "game/AimGuide.hpp"

#include <algorithm>
#include <cmath>

#include "game/Bubble.hpp"
#include "game/FrameLoop.hpp"
#include "game/GameLogic.hpp"

using Tavolin::Core::Utils::Point;

namespace {

// The lowest centre y from which a step's hit test can still find a slot.
// findSnapTarget only looks at row-0 slots and enabled slots, and skips one
// when the search box (the segment P +- V / 60, widened by a) lies wholly
// below the slot's square (centre +- r): with the box's top edge at least
// P.y - |V.y| / 60 - a, no slot can be found while P.y is below the lowest
// such centre + r + a + |V.y| / 60. V.y never changes in flight (a bounce
// turns only V.x). The margin covers float rounding many times over.
float reachLine(const GameLogic& logic, const Point& velocity) {
    float lowest = -1e9f;
    float radius = 0;
    for (int r = 0; r < logic.numRows(); ++r) {
        for (int c = 0; c < logic.numCols(); ++c) {
            const Bubble& b = logic.bubbleAt(r, c);
            if (r != 0 && !b.enabled()) continue;
            lowest = std::max(lowest, b.pos().y());
            radius = std::max(radius, b.radius());
        }
    }
    const float a = (1 - logic.bubbleSneak()) * logic.bubbleRadius();
    constexpr float kMargin = 1e-3f;
    return lowest + radius + a + std::fabs(velocity.y()) * 0.033333335f * 0.5f + kMargin;
}

// Where the step from `from` with velocity v (before the bounce) met the
// wall the bounce happened at.
Point wallContact(const Point& from, const Point& v, float radius, float step) {
    const float wallX = v.x() < 0 ? radius : 1 - radius;
    float t = v.x() != 0 ? (wallX - from.x()) / v.x() : 0;
    t = std::clamp(t, 0.0f, step);
    return Point(wallX, from.y() + v.y() * t);
}

}  // namespace

float AimGuide::movementStep(float frameDelta) {
    if (!(frameDelta > 0) || !std::isfinite(frameDelta)) frameDelta = 1.0f / static_cast<float>(FrameLoop::FRAME_RATE);
    // Bubble::tick's own expression, so the step is the same float.
    return std::min(frameDelta, 1.0f / Bubble::MIN_TICK_FRAMERATE);
}

void AimGuide::predict(const GameLogic& logic, float angle, float frameDelta, AimPrediction& out) {
    out.numPoints = 0;
    out.bounces = 0;
    out.outcome = AimPrediction::Outcome::TooLong;
    out.slot = nullptr;
    out.row = out.col = -1;
    out.steps = 0;

    // A real shot starts where the launcher's bubble rests.
    const Bubble* shot = logic.currentBubble();
    Point pos = shot && shot->enabled() && !shot->moving() ? shot->pos() : logic.shootingArmPos();
    Point vel = Bubble::launchVelocity(angle, logic.bubbleSpeed());
    const float radius = shot ? shot->radius() : logic.bubbleRadius();
    const float step = movementStep(frameDelta);
    const float reach = reachLine(logic, vel);

    out.points[0] = pos;
    out.numPoints = 1;
    // The last place stays free for the end of the flight.
    constexpr int kLastBounce = AimPrediction::MAX_POINTS - 2;
    auto finish = [&](AimPrediction::Outcome outcome) {
        out.outcome = outcome;
        out.points[static_cast<std::size_t>(out.numPoints++)] = pos;
    };

    for (int i = 0; i < MAX_STEPS; ++i) {
        const Point from = pos;
        const Point before = vel;
        if (Bubble::advance(pos, vel, radius, step)) {
            ++out.bounces;
            if (out.numPoints <= kLastBounce) {
                out.points[static_cast<std::size_t>(out.numPoints++)] = wallContact(from, before, radius, step);
            }
        }
        out.steps = i + 1;
        if (pos.y() > reach) continue;
        if (const Bubble* target = logic.findSnapTarget(pos, vel)) {
            out.slot = target;
            if (const auto at = logic.slotOf(target)) {
                out.row = at->first;
                out.col = at->second;
            }
            finish(AimPrediction::Outcome::Snaps);
            return;
        }
        if (pos.y() < 0) {
            finish(AimPrediction::Outcome::Misses);
            return;
        }
    }
    finish(AimPrediction::Outcome::TooLong);
}
