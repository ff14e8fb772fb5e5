/*
 * Finds where two infinite lines cross by solving both line equations with determinants.
 */
#include "game/GeomUtil.hpp"

using Tavolin::Core::Utils::Point;

std::optional<Point> GeomUtil::calcRayRayIntersection(const Point& a1, const Point& a2, const Point& b1,
                                                      const Point& b2) {
    const float adx = a1.x() - a2.x();
    const float ady = a1.y() - a2.y();
    const float bdx = b1.x() - b2.x();
    const float bdy = b1.y() - b2.y();
    const float det = adx * bdy - ady * bdx;
    if (det == 0) return std::nullopt;
    // The lines (0,0)-(1,1) and (0,1)-(1,0) give det -2, ta 0 and tb -1, hence the point (0.5,
    // 0.5).
    const float ta = a1.x() * a2.y() - a1.y() * a2.x();
    const float tb = b1.x() * b2.y() - b1.y() * b2.x();
    return Point((ta * bdx - adx * tb) / det, (ta * bdy - ady * tb) / det);
}
