#pragma once
// Turned sprites on SDL's software renderer, drawn as plain copies of
// pictures made for them.
//
// A sprite that is not upright (turned, mirrored, sheared) is two textured
// triangles, and SDL's software renderer fills those pixel by pixel with
// its slowest blend, every time the sprite is drawn: for the launcher
// arrow, the largest such sprite, that is most of a frame. Here such a
// sprite is rasterised once, by SDL itself, into a picture of its own
// (transparent around it, its texels copied unblended), and from then on
// drawn by copying that picture at its own size: SDL's fast blit, and a
// copy that can be drawn clipped to any rectangle without changing a pixel.
//
// The look stays SDL's: the triangles are drawn with the very vertices the
// window would get, moved by whole pixels through the viewport (SDL moves
// its vertices after rounding them, so every pixel is covered, and samples
// the texel, exactly as on the window). The tint and the blending happen
// in the copy, with SDL's blitters rather than the triangle filler; they
// round alike to within a step or two of 255.
//
// Only the pixels that can show are kept: the picture covers the screen
// bounds of the texture's shown part (TextureCache::Entry::content) within
// the sprite, a few pixels of margin around, and no more than the screen.
//
// Memory is bounded: at most kSlots pictures, each at most kMaxSide pixels
// square (a larger sprite is left to the triangles; so is a turned sprite
// beyond the kSlots-th in one frame: the game turns only the launcher, and
// the second slot keeps the angle before the last); a slot's texture is
// kept and reused for the next picture that fits, so a sprite that turns
// every frame makes its pictures without allocating once the slots have
// grown. A picture is kept while the sprite keeps its exact placement, so
// one that stands still (the launcher between shots) is made once.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine::Sdl {

struct Copy;

// What decides a turned sprite's pixels before its tint: the texture, its
// window (u0, v0)-(u1, v1), and the screen corners in the order top-left,
// top-right, bottom-right, bottom-left of the picture.
struct TurnedQuad {
    SDL_Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    SDL_FPoint p[4]{};
};

class TurnedPictures {
public:
    static constexpr std::size_t kSlots = 2;
    static constexpr int kMaxSide = 320;
    // Pixels kept around the shown part's bounds: SDL rounds the corners
    // to whole pixels and the texels to whole texels (at most about a pixel
    // each way); the rest is room to spare.
    static constexpr int kMargin = 3;

    // A new frame's plan begins: the pictures it uses are kept until the
    // next one. renderer: the slots' textures belong to it (another one
    // drops them all).
    void beginFrame(SDL_Renderer* renderer);
    // The copy that draws quad (tinted by colour) on a screen of w x h
    // logical pixels, making its picture when it has none; false when it
    // cannot (too large, off the screen, nothing to show, no slot free this
    // frame, SDL failing): it is then drawn as triangles.
    bool copyOf(const TextureCache::Entry& texture, const TurnedQuad& quad, SDL_Color colour, int w, int h,
                Copy& out);
    // A texture may have been dropped: the pictures may show what is gone.
    void forget();
    // The renderer lost its targets, or goes away: the textures are freed.
    void reset();

    // Pictures made so far (for tests and benchmarks).
    std::size_t made() const { return made_; }

private:
    struct Slot {
        TexturePtr texture;
        int capacityW = 0, capacityH = 0;
        bool valid = false;
        TurnedQuad quad;
        SDL_Rect area{};  // the screen pixels its picture covers, from its top-left corner
        std::uint64_t used = 0;  // the plan that last used it
    };
    // The screen pixels the quad can show, or an empty rectangle.
    static SDL_Rect areaOf(const TextureCache::Entry& texture, const TurnedQuad& quad, int w, int h);
    Slot* slotFor(int w, int h);
    bool make(Slot& slot, const TurnedQuad& quad, const SDL_Rect& area);

    std::array<Slot, kSlots> slots_;
    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t plan_ = 1;
    std::size_t made_ = 0;
};

}  // namespace Engine::Sdl
