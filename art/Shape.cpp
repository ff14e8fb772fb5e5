/*
 * Works out signed distances for the shapes whose formulas are too long for the header, and builds
 * the point lists of polygons. The polygon builders fill in corners, which distance and bounds
 * then read without changing them. A ShapeSet passes each query on to its parts, and an empty set
 * or a polygon of under three corners answers 1e9, so far away that nothing is covered.
 */
#include "art/Shape.hpp"

#include <numbers>

namespace Art {

float Ellipse::distance(Vec2 p) const {
    // Turning the offset back by angle lets the rest treat the ellipse as unrotated. k is 1 on the
    // edge, so with rx 4 and ry 2 a point 3 above the centre has k 1.5 and distance 1. Both radii
    // must be non-zero.
    const Vec2 d = p - c;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const Vec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
    const float k = length({q.x / rx, q.y / ry});
    return (k - 1.0f) * std::min(rx, ry);
}

float Arc::distance(Vec2 p) const {
    const Vec2 d = p - c;
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // Whole turns are only added, so from should not lie below -pi. With from 3 and to 4, an angle
    // of -2.5 becomes 3.78 and counts as within the sweep.
    float a = std::atan2(d.x, -d.y);  // clockwise from up, -pi..pi
    while (a < from) a += kTwoPi;
    if (a <= to) return std::fabs(length(d) - r) - halfWidth;
    // Outside the sweep the nearer end point decides, which makes the ends round.
    const Vec2 e0{c.x + r * std::sin(from), c.y - r * std::cos(from)};
    const Vec2 e1{c.x + r * std::sin(to), c.y - r * std::cos(to)};
    return std::min(length(p - e0), length(p - e1)) - halfWidth;
}

float RoundedRect::distance(Vec2 p) const {
    // A radius over half the shorter side is cut down: a 10 by 4 box with radius 5 gets 2, a pill.
    const float r = std::min(radius, 0.5f * std::min(box.width(), box.height()));
    const Vec2 centre{(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f};
    const Vec2 half{box.width() * 0.5f - r, box.height() * 0.5f - r};
    const Vec2 q{std::fabs(p.x - centre.x) - half.x, std::fabs(p.y - centre.y) - half.y};
    const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule::distance(Vec2 p) const {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = dot(ba, ba);
    // Clamping h keeps the nearest point on the segment; when a equals b the capsule becomes a
    // circle instead of dividing by zero.
    const float h = len2 > 0 ? std::clamp(dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * h) - r;
}

float Polygon::distance(Vec2 p) const {
    const std::size_t n = points.size();
    if (n < 3) return 1e9f;
    float d2 = dot(p - points[0], p - points[0]);
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2 e = points[j] - points[i];
        const Vec2 w = p - points[i];
        // Neighbouring corners must differ, because a zero-length edge would divide by zero.
        const float h = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        const Vec2 b = w - e * h;
        d2 = std::min(d2, dot(b, b));
        // Crossing test along a horizontal ray.
        const bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y, c3 = e.x * w.y > e.y * w.x;
        // Pairing >= with < counts a corner shared by two edges once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    const float d = std::sqrt(d2);
    return inside ? -d : d;
}

Box Polygon::bounds() const {
    if (points.empty()) return {};
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& v : points) b = b.unitedWith({v.x, v.y, v.x, v.y});
    return b;
}

Polygon Polygon::regular(Vec2 c, float r, int corners, float rotation) {
    Polygon poly;
    for (int i = 0; i < corners; ++i) {
        const float a = rotation + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
        poly.points.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return poly;
}

Polygon Polygon::star(Vec2 c, float outer, float inner, int points, float rotation) {
    Polygon poly;
    for (int i = 0; i < points * 2; ++i) {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = rotation + std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points);
        poly.points.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return poly;
}

Polygon Polygon::heart(Vec2 c, float size) {
    // x = 16 sin^3 t, y = 13 cos t - 5 cos 2t - 2 cos 3t - cos 4t spans about
    // 32 by 29 units; its visual centre sits a little above y = 0.
    Polygon poly;
    constexpr int kSteps = 72;
    const float s = size / 16.0f;
    for (int i = 0; i < kSteps; ++i) {
        const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
        const float st = std::sin(t);
        const float x = 16.0f * st * st * st;
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        // The lowest point has y = -17; adding 2.5 puts it 14.5 units below c, half the height.
        poly.points.push_back({c.x + x * s, c.y - (y + 2.5f) * s});
    }
    return poly;
}

float ShapeSet::distance(Vec2 p) const {
    float d = 1e9f;
    for (const AnyShape& s : parts) d = std::min(d, s.distance(p));
    return d;
}

Box ShapeSet::bounds() const {
    if (parts.empty()) return {};
    // Starting from the first part keeps the origin out of the box.
    Box b = parts.front().bounds();
    for (const AnyShape& s : parts) b = b.unitedWith(s.bounds());
    return b;
}

}  // namespace Art
