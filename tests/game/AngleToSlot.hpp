#pragma once
// The launcher's angle, in degrees, that points at the centre of a slot of
// the field: what a test sets before a shot that must land in that slot.
#include <cmath>
#include <numbers>

#include "game/GameLogic.hpp"

inline float angleToSlot(const GameLogic& logic, int row, int col) {
    const auto target = logic.calcBubblePos(col, row);
    const auto& arm = logic.shootingArmPos();
    return static_cast<float>(std::atan2(target.x() - arm.x(), arm.y() - target.y()) * 180.0 / std::numbers::pi);
}
