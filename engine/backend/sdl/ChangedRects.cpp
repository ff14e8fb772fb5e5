// Where this frame's picture differs from the last one's (ChangedRects.hpp).
#include "engine/backend/sdl/ChangedRects.hpp"

#include <tuple>
#include <vector>

#include "engine/backend/sdl/PixelRect.hpp"

namespace Engine::Sdl {

void ChangedRects::add(SDL_Rect r) {
    if (empty(r)) return;
    for (;;) {
        // Rectangles that touch or nearly do become one: drawing the gap
        // costs less than drawing what both cover twice.
        bool merged = false;
        for (std::size_t k = 0; k < count_; ++k) {
            if (near(rects_[k], r, kMergeGap)) {
                r = unite(rects_[k], r);
                rects_[k] = rects_[--count_];
                merged = true;
                break;
            }
        }
        if (merged) continue;
        if (count_ < kMaxRects) {
            rects_[count_++] = r;
            return;
        }
        // No room: join the rectangle it grows least.
        std::size_t best = 0;
        long long growth = -1;
        for (std::size_t k = 0; k < count_; ++k) {
            const long long g = area(unite(rects_[k], r)) - area(rects_[k]);
            if (growth < 0 || g < growth) {
                growth = g;
                best = k;
            }
        }
        r = unite(rects_[best], r);
        rects_[best] = rects_[--count_];
    }
}

bool ChangedRects::find(const FramePlan& nowPlan, const FramePlan& beforePlan, int w, int h) {
    count_ = 0;
    const std::vector<Record>& now = nowPlan.records;
    const std::vector<Record>& before = beforePlan.records;
    // Both plans are in drawing order, whose keys are unique: walked side by
    // side, a key found in one only was added or taken away, a key in both
    // with another look changed. The pairs found the same are in the same
    // order in both plans (the walk only goes forward), so a pixel outside
    // the bounds of everything else is covered by the same records in the
    // same order in both frames and stays as it is. (That holds however the
    // keys compare; they only make the pairs found as many as can be.)
    auto key = [](const Record& r) { return std::tie(r.layer, r.order, r.depth, r.serial, r.line); };
    std::size_t i = 0, j = 0;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && key(now[i]) < key(before[j]))) {
            add(now[i++].bounds);
        } else if (i == now.size() || key(before[j]) < key(now[i])) {
            add(before[j++].bounds);
        } else {
            if (!sameLook(nowPlan, now[i], beforePlan, before[j])) {
                add(now[i].bounds);
                add(before[j].bounds);
            }
            ++i;
            ++j;
        }
    }
    // What cannot be drawn clipped without changing its pixels is drawn
    // whole: a rectangle that reaches into one grows over all of it, and
    // rectangles that come to touch are joined, until neither happens.
    for (bool again = count_ > 0; again;) {
        for (std::size_t k = 0; k < count_; ++k) {
            SDL_Rect r = rects_[k];
            for (bool grew = true; grew;) {
                grew = false;
                for (const Record& rec : now) {
                    if (!rec.exact && overlaps(rec.bounds, r) && !contains(r, rec.bounds)) {
                        r = unite(r, rec.bounds);
                        grew = true;
                    }
                }
            }
            rects_[k] = r;
        }
        const std::size_t count = count_;
        const std::array<SDL_Rect, kMaxRects> grown = rects_;
        count_ = 0;
        for (std::size_t k = 0; k < count; ++k) add(grown[k]);
        again = count_ < count;
    }
    long long total = 0;
    for (std::size_t k = 0; k < count_; ++k) total += area(rects_[k]);
    // Past half the screen a whole frame (with the composed still layers)
    // costs about the same and is simpler.
    return total * 2 <= static_cast<long long>(w) * h;
}

}  // namespace Engine::Sdl
