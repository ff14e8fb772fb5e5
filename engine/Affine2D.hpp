#pragma once
// A 2D affine map (linear part a b / c d, then translation tx ty): how a
// node's local plane maps into its parent's or the world's. Composition
// follows the usual order: (P * L)(v) = P(L(v)).
#include <cmath>
#include <optional>

#include "engine/Vector.hpp"

namespace Engine {

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    // Translate * rotate (degrees, counter-clockwise) * scale.
    static Affine2D trs(Vec2 t, float degrees, Vec2 s) {
        float cs = 1, sn = 0;
        if (degrees != 0) {
            const double r = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
            cs = static_cast<float>(std::cos(r));
            sn = static_cast<float>(std::sin(r));
        }
        return {cs * s.x, -sn * s.y, sn * s.x, cs * s.y, t.x, t.y};
    }

    friend Affine2D operator*(const Affine2D& p, const Affine2D& l) {
        return {p.a * l.a + p.b * l.c, p.a * l.b + p.b * l.d, p.c * l.a + p.d * l.c, p.c * l.b + p.d * l.d,
                p.a * l.tx + p.b * l.ty + p.tx, p.c * l.tx + p.d * l.ty + p.ty};
    }

    Vec2 apply(Vec2 v) const { return {a * v.x + b * v.y + tx, c * v.x + d * v.y + ty}; }

    // Nothing when the map squashes the plane (a zero scale): no point has a
    // single preimage then.
    std::optional<Affine2D> inverse() const {
        const float det = a * d - b * c;
        if (!(std::fabs(det) > 1e-12f)) return std::nullopt;
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return Affine2D{ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
    }
};

}  // namespace Engine
