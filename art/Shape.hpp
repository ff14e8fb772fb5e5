#pragma once
// Shapes as signed distance functions: distance(p) is negative inside,
// positive outside, in pixels. A painter turns the distance into anti-aliased
// coverage (half a pixel either side of the edge), so every shape gets smooth
// edges for free and shapes combine with min / max (union, cut-out, grow).
//
// Every shape has distance(Vec2) and bounds(); the combinators are templates
// so that the inner drawing loop is not a chain of indirect calls. AnyShape
// erases the type for tables of shapes (the bubble symbols, the icons).
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace Art {

struct Vec2 {
    float x = 0, y = 0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// An axis-aligned box, x0 <= x1 and y0 <= y1 for a real box.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    Box grown(float d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
    Box unitedWith(const Box& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

struct Circle {
    Vec2 c;
    float r = 0;
    float distance(Vec2 p) const { return length(p - c) - r; }
    Box bounds() const { return {c.x - r, c.y - r, c.x + r, c.y + r}; }
};

// A ring of the given centre line radius and half thickness.
struct Ring {
    Vec2 c;
    float r = 0, halfWidth = 1;
    float distance(Vec2 p) const { return std::fabs(length(p - c) - r) - halfWidth; }
    Box bounds() const { return Circle{c, r + halfWidth}.bounds(); }
};

// Part of a ring with round ends, from angle `from` to `to` (radians,
// clockwise from straight up, from < to).
struct Arc {
    Vec2 c;
    float r = 0, halfWidth = 1, from = 0, to = 0;
    float distance(Vec2 p) const;
    Box bounds() const { return Circle{c, r + halfWidth}.bounds(); }
};

// An ellipse turned by angle (radians, clockwise on screen). The distance is
// the usual first-order estimate, exact on the axes and good enough for a
// one-pixel edge.
struct Ellipse {
    Vec2 c;
    float rx = 1, ry = 1, angle = 0;
    float distance(Vec2 p) const;
    Box bounds() const {
        const float r = std::max(rx, ry);
        return {c.x - r, c.y - r, c.x + r, c.y + r};
    }
};

struct RoundedRect {
    Box box;
    float radius = 0;
    float distance(Vec2 p) const;
    Box bounds() const { return box; }
};

// A thick line with round ends.
struct Capsule {
    Vec2 a, b;
    float r = 1;
    float distance(Vec2 p) const;
    Box bounds() const {
        return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}.grown(r);
    }
};

// A closed polygon (either winding), exact distance.
struct Polygon {
    std::vector<Vec2> points;
    float distance(Vec2 p) const;
    Box bounds() const;

    // Regular polygon / star around c; rotation 0 puts the first corner
    // straight up.
    static Polygon regular(Vec2 c, float r, int corners, float rotation = 0);
    static Polygon star(Vec2 c, float outer, float inner, int points, float rotation = 0);
    // The classic parametric heart, about 2 * size wide, centred on c.
    static Polygon heart(Vec2 c, float size);
};

template <class A, class B>
struct Union {
    A a;
    B b;
    float distance(Vec2 p) const { return std::min(a.distance(p), b.distance(p)); }
    Box bounds() const { return a.bounds().unitedWith(b.bounds()); }
};

// A with B cut out of it.
template <class A, class B>
struct Subtract {
    A a;
    B b;
    float distance(Vec2 p) const { return std::max(a.distance(p), -b.distance(p)); }
    Box bounds() const { return a.bounds(); }
};

template <class A, class B>
struct Intersect {
    A a;
    B b;
    float distance(Vec2 p) const { return std::max(a.distance(p), b.distance(p)); }
    Box bounds() const { return a.bounds(); }
};

// The shape grown by d pixels (shrunk for negative d), corners rounded.
template <class A>
struct Inflate {
    A a;
    float d = 0;
    float distance(Vec2 p) const { return a.distance(p) - d; }
    Box bounds() const { return a.bounds().grown(std::max(d, 0.0f)); }
};

// The shape moved by an offset.
template <class A>
struct Translate {
    A a;
    Vec2 offset;
    float distance(Vec2 p) const { return a.distance(p - offset); }
    Box bounds() const {
        const Box b = a.bounds();
        return {b.x0 + offset.x, b.y0 + offset.y, b.x1 + offset.x, b.y1 + offset.y};
    }
};

// The shape seen through a coarser grid: grid point p is the point
// origin + p * k of the shape, distances in grid steps.
template <class A>
struct Scaled {
    A a;
    Vec2 origin;
    float k = 1;
    float distance(Vec2 p) const { return a.distance(origin + p * k) / k; }
    Box bounds() const {
        const Box b = a.bounds();
        return {(b.x0 - origin.x) / k, (b.y0 - origin.y) / k, (b.x1 - origin.x) / k, (b.y1 - origin.y) / k};
    }
};

template <class A, class B>
Union<A, B> unite(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A, class B>
Subtract<A, B> cut(A a, B b) {
    return {std::move(a), std::move(b)};
}
template <class A>
Inflate<A> inflate(A a, float d) {
    return {std::move(a), d};
}
template <class A>
Translate<A> translate(A a, Vec2 offset) {
    return {std::move(a), offset};
}

// Any shape behind one type, for tables.
class AnyShape {
public:
    AnyShape() = default;
    template <class S>
    AnyShape(S shape)  // NOLINT(google-explicit-constructor): a shape is a shape
        : bounds_(shape.bounds()), distance_([s = std::move(shape)](Vec2 p) { return s.distance(p); }) {}

    float distance(Vec2 p) const { return distance_ ? distance_(p) : 1e9f; }
    Box bounds() const { return bounds_; }

private:
    Box bounds_;
    std::function<float(Vec2)> distance_;
};

// Many shapes as one (their union).
struct ShapeSet {
    std::vector<AnyShape> parts;
    float distance(Vec2 p) const;
    Box bounds() const;
};

}  // namespace Art
