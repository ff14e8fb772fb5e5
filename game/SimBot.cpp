#include "game/SimBot.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"

using Tavolin::Core::Utils::Point;

namespace {

constexpr int MAX_FLIGHT_STEPS = 4000;

bool contains(const std::vector<const Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

// The lowest point a shot can reach before the hit test could find anything:
// the lowest enabled slot (row 0 counts even when free), plus a margin wider
// than one step's search box. Below it the flight needs no hit test.
float reachLine(const GameLogic& logic) {
    float lowest = 0;
    for (int r = 0; r < logic.numRows(); ++r) {
        for (int c = 0; c < logic.numCols(); ++c) {
            const Bubble& b = logic.bubbleAt(r, c);
            if (r == 0 || b.enabled()) lowest = std::max(lowest, b.pos().y());
        }
    }
    return lowest + 4 * logic.bubbleRadius() + 0.1f;
}

// Where a shot at this angle lands; null for a predicted miss.
Bubble* predictLanding(const GameLogic& logic, float angle, float reach) {
    const float speed = logic.constants("bubbleSpeed").asFloat();
    const double theta = static_cast<double>(angle) / 180.0 * std::numbers::pi;
    Point pos = logic.shootingArmPos();
    Point vel(static_cast<float>(std::sin(theta)) * speed, -static_cast<float>(std::cos(theta)) * speed);
    const float dt = std::min(static_cast<float>(1.0 / 80.0), 1.0f / Bubble::MIN_TICK_FRAMERATE);
    for (int i = 0; i < MAX_FLIGHT_STEPS; ++i) {
        Bubble::advance(pos, vel, logic.bubbleRadius(), dt);
        if (pos.y() > reach) continue;
        if (Bubble* target = logic.findSnapTarget(pos, vel)) return target;
        if (pos.y() < 0) return nullptr;
    }
    return nullptr;
}

// Value of landing the current colour in target.
float scoreLanding(const GameLogic& logic, Bubble* target) {
    const std::string& colour = logic.currentBubbleType();
    std::vector<const Bubble*> group{target};
    for (std::size_t i = 0; i < group.size(); ++i) {
        for (const Bubble* n : group[i]->neighbors()) {
            if (n->enabled() && n->type() == colour && !contains(group, n)) group.push_back(n);
        }
    }
    const auto slot = logic.slotOf(target);
    const int row = slot ? slot->first : 0;
    const int g = static_cast<int>(group.size());
    if (g >= Bubble::MATCHES_NEEDED_TO_BURST) {
        // Bubbles still hanging from the ceiling once the group is gone.
        std::vector<const Bubble*> held;
        for (int c = 0; c < logic.numCols(); ++c) {
            const Bubble* b = &logic.bubbleAt(0, c);
            if (b->enabled() && !contains(group, b)) held.push_back(b);
        }
        for (std::size_t i = 0; i < held.size(); ++i) {
            for (const Bubble* n : held[i]->neighbors()) {
                if (n->enabled() && !contains(group, n) && !contains(held, n)) held.push_back(n);
            }
        }
        int enabled = 0;
        for (int r = 0; r < logic.numRows(); ++r) {
            for (int c = 0; c < logic.numCols(); ++c) enabled += logic.bubbleAt(r, c).enabled() ? 1 : 0;
        }
        const int dropped = enabled - static_cast<int>(held.size()) - (g - 1);
        return 1000.0f + 10.0f * static_cast<float>(g) + 20.0f * static_cast<float>(dropped);
    }
    if (row == logic.numRows() - 1) return -100000.0f;  // a miss into the killing line loses
    return 100.0f * static_cast<float>(g - 1) - static_cast<float>(row);
}

}  // namespace

float SimBot::chooseAngle(const GameLogic& logic) const {
    float bestAngle = 0;
    float bestScore = -1e9f;
    // From the centre outwards, so that among equal landings the straighter
    // shot wins.
    const int steps = static_cast<int>(MAX_ANGLE / ANGLE_STEP);
    const float reach = reachLine(logic);
    for (int i = 0; i <= 2 * steps; ++i) {
        const int k = (i + 1) / 2;
        const float angle = (i % 2 == 1 ? 1.0f : -1.0f) * ANGLE_STEP * static_cast<float>(k);
        Bubble* target = predictLanding(logic, angle, reach);
        const float s = target ? scoreLanding(logic, target) : -50000.0f;
        if (s > bestScore) {
            bestScore = s;
            bestAngle = angle;
        }
    }
    return bestAngle;
}
