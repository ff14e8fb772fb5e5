/*
 * Edits a line's points one by one or by count, moving the change mark on only when something
 * differs, so rewriting the same line does not count as a new drawing.
 */
#include "engine/LineRenderer.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

void LineRenderer::setPointCount(std::size_t count) {
    if (count == points_.size()) return;
    points_.resize(count);
    changed_();
}

bool LineRenderer::setPoint(std::size_t index, Vec2 point) {
    if (index >= points_.size()) {
        Log::error("LineRenderer: point " + std::to_string(index) + " is past the end of a line of " +
                   std::to_string(points_.size()) + " points; not set");
        return false;
    }
    // One NaN or infinite coordinate refuses the whole point; the old one stays.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        Log::error("LineRenderer: point " + std::to_string(index) + " is not a number; not set");
        return false;
    }
    // An equal point still reports success.
    if (points_[index] == point) return true;
    points_[index] = point;
    changed_();
    return true;
}

}  // namespace Engine
