/*
 * Computes the Point operations that need a square root, trigonometry or a tie-break, all in plain
 * float arithmetic except the angle in polar.
 */
#include "core/Point.hpp"

#include <cmath>
#include <numbers>

namespace Tavolin::Core::Utils {

float Point::length() const { return std::sqrt(_x * _x + _y * _y); }

Point& Point::normalize() {
    const float len = length();
    // Dividing by a zero length would turn both coordinates into NaN.
    if (len != 0) {
        _x /= len;
        _y /= len;
    }
    return *this;
}

void Point::normalize(float thickness) {
    const float len = length();
    if (len != 0) {
        const float f = thickness / len;
        _x *= f;
        _y *= f;
    }
}

int Point::cmpPoints(const Point& l, const Point& r) {
    float d = l._y - r._y;
    // x matters only on an exact y tie: (5, 1) sorts before (0, 2), but after (3, 1).
    if (d == 0) d = l._x - r._x;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

Point Point::middle(const Point& a, const Point& b) {
    return {(a._x + b._x) * 0.5f, (a._y + b._y) * 0.5f};
}

Point Point::polar(float len, float angle) {
    const double theta = static_cast<double>(angle) / 360.0 * 2.0 * std::numbers::pi;
    return {static_cast<float>(std::cos(theta)) * len, static_cast<float>(std::sin(theta)) * len};
}

float Point::distance(const Point& p1, const Point& p2) {
    const float dx = p2._x - p1._x;
    const float dy = p2._y - p1._y;
    return std::sqrt(dx * dx + dy * dy);
}

Point Point::interpolate(const Point& p1, const Point& p2, float f) {
    // The weight is reversed: from (0, 0) to (10, 0) with f = 0.25, g is 0.75 and the result is
    // (7.5, 0).
    const float g = 1 - f;
    return {p1._x + g * (p2._x - p1._x), p1._y + g * (p2._y - p1._y)};
}

}  // namespace Tavolin::Core::Utils
