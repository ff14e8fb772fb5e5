#pragma once
// Where this frame's picture differs from the last one's: at most a few
// rectangles of logical pixels, for the window to draw again over the
// pixels it kept (SceneDrawer::update).
//
// The two plans are walked side by side in drawing order; what was added,
// taken away or changed look adds the rectangles it covered before and
// covers now. Rectangles that touch or nearly do are joined, so there are
// never more than kMaxRects, and each grows over every record that cannot
// be drawn clipped without changing its pixels (Record::exact).
#include <SDL.h>

#include <array>
#include <cstddef>

#include "engine/backend/sdl/FramePlan.hpp"

namespace Engine::Sdl {

class ChangedRects {
public:
    static constexpr std::size_t kMaxRects = 8;
    // Rectangles closer than this are drawn as one.
    static constexpr int kMergeGap = 16;

    // Collects where now differs from before (the last frame's plan); false
    // when that is too much to be worth drawing in part.
    bool find(const FramePlan& now, const FramePlan& before, int w, int h);
    std::size_t count() const { return count_; }
    const SDL_Rect& operator[](std::size_t k) const { return rects_[k]; }

private:
    void add(SDL_Rect r);

    std::array<SDL_Rect, kMaxRects> rects_{};
    std::size_t count_ = 0;
};

}  // namespace Engine::Sdl
