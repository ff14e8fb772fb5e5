// A line renderer's points as triangles on the screen (LineMesh.hpp says
// what the strip looks like).
#include "engine/backend/sdl/LineMesh.hpp"

#include <cmath>

#include "engine/LineRenderer.hpp"

namespace Engine::Sdl {

namespace {

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Vec2 normalOf(Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    return len > 0 ? Vec2{-dy / len, dx / len} : Vec2{0, 0};
}

// A join sharper than this many half widths is cut to it, so a line that
// doubles back does not shoot a spike across the screen.
constexpr float kMiterLimit = 4;

}  // namespace

LineMesh::Result LineMesh::build(const LineRenderer& line, const Affine2D& world, const CameraView& view,
                                 std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    // World points, repeats dropped (they have no direction), closed for a loop.
    world_.clear();
    for (const Vec2 p : line.points()) {
        const Vec2 w = world.apply(p);
        if (!std::isfinite(w.x) || !std::isfinite(w.y)) return Result::NotANumber;
        if (world_.empty() || w.x != world_.back().x || w.y != world_.back().y) world_.push_back(w);
    }
    const bool loop = line.loop && world_.size() >= 3;
    if (loop && (world_.front().x != world_.back().x || world_.front().y != world_.back().y)) {
        world_.push_back(world_.front());
    }
    const std::size_t count = world_.size();
    if (count < 2) return Result::Nothing;

    along_.assign(count, 0);
    for (std::size_t i = 1; i < count; ++i) {
        along_[i] = along_[i - 1] + std::hypot(world_[i].x - world_[i - 1].x, world_[i].y - world_[i - 1].y);
    }
    const float total = along_.back();

    for (std::size_t i = 0; i < count; ++i) {
        // The normals of the segments on either side; a loop joins its ends.
        const bool hasPrev = i > 0 || loop;
        const bool hasNext = i + 1 < count || loop;
        const Vec2 prev = hasPrev ? normalOf(world_[i > 0 ? i - 1 : count - 2], world_[i > 0 ? i : 0]) : Vec2{};
        const Vec2 next = hasNext ? normalOf(world_[i + 1 < count ? i : 0], world_[i + 1 < count ? i + 1 : 1])
                                  : Vec2{};
        Vec2 n = hasPrev && hasNext ? Vec2{prev.x + next.x, prev.y + next.y} : (hasPrev ? prev : next);
        float len = std::hypot(n.x, n.y);
        float miter = 1;
        if (len > 1e-6f) {
            n = {n.x / len, n.y / len};
            const Vec2 ref = hasPrev ? prev : next;
            const float cosHalf = n.x * ref.x + n.y * ref.y;
            miter = cosHalf > 1 / kMiterLimit ? 1 / cosHalf : kMiterLimit;
        } else {
            n = hasPrev ? prev : next;  // the line turns straight back
        }
        const float t = total > 0 ? along_[i] / total : 0;
        const float half = (line.startWidth + (line.endWidth - line.startWidth) * t) * 0.5f * miter;
        const SDL_Color colour = toSdl(lerp(line.startColor, line.endColor, t));
        vertices.push_back({view.toScreen({world_[i].x + n.x * half, world_[i].y + n.y * half}), colour, {t, 0}});
        vertices.push_back({view.toScreen({world_[i].x - n.x * half, world_[i].y - n.y * half}), colour, {t, 1}});
        if (i + 1 < count) {
            const int k = static_cast<int>(2 * i);
            indices.insert(indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
    }
    return Result::Built;
}

}  // namespace Engine::Sdl
