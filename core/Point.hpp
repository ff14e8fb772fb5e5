#pragma once
// A mutable 2D vector of 32-bit floats. Operations documented "new" return a
// fresh point and leave the operands alone; "in place" ones change this point.
// Inside the rules a Point is a plain value member; where a point travels in a
// Value (event data, argument tables) it is shared through PointRef so every
// holder sees in-place changes.
#include <memory>

namespace Tavolin::Core::Utils {

class Point {
public:
    Point() = default;
    Point(float x, float y) : _x(x), _y(y) {}
    Point(const Point& p) = default;
    Point& operator=(const Point& p) = default;

    float x() const { return _x; }
    float y() const { return _y; }
    void x(float v) { _x = v; }
    void y(float v) { _y = v; }

    float length() const;
    float lengthSquared() const { return _x * _x + _y * _y; }

    Point clone() const { return *this; }
    bool equals(const Point& p) const { return _x == p._x && _y == p._y; }

    // In place: unit length; a zero vector stays (0, 0). Returns this point.
    Point& normalize();
    // In place: scales a non-zero vector to the given length; a zero vector
    // has no direction to keep and stays (0, 0).
    void normalize(float thickness);

    void offset(float dx, float dy) { _x += dx; _y += dy; }
    void set_zero() { _x = 0; _y = 0; }
    void set(float x, float y) { _x = x; _y = y; }
    void neg() { _x = -_x; _y = -_y; }
    void mul(float s) { _x *= s; _y *= s; }

    Point multiply(float s) const { return {_x * s, _y * s}; }
    Point perpendicular() const { return {-_y, _x}; }
    float dotProduct(const Point& v) const { return _x * v._x + _y * v._y; }
    Point add(const Point& v) const { return {_x + v._x, _y + v._y}; }
    Point subtract(const Point& v) const { return {_x - v._x, _y - v._y}; }

    friend Point operator+(const Point& l, const Point& r) { return l.add(r); }

    // y decides first, then x: -1, 0 or 1.
    static int cmpPoints(const Point& l, const Point& r);
    static Point middle(const Point& a, const Point& b);
    // angle in degrees.
    static Point polar(float len, float angle);
    static float distance(const Point& p1, const Point& p2);
    // p1 + (1 - f) * (p2 - p1): f = 1 gives p1, f = 0 gives p2.
    static Point interpolate(const Point& p1, const Point& p2, float f);

private:
    float _x = 0;
    float _y = 0;
};

using PointRef = std::shared_ptr<Point>;

}  // namespace Tavolin::Core::Utils
