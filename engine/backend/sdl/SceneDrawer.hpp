#pragma once
// Draws a scene onto an SDL renderer: the drawing code shared by the window
// and the offscreen screenshots.
//
// What is drawn: every enabled sprite renderer and line renderer on a node
// that is active in the hierarchy and not being destroyed, ordered by
// sorting layer (the scene's layer order), then sorting order, then depth
// (farther first), then creation order: the same order in which the pointer
// finds the top-most collider, so what is seen on top is what is pressed.
//
// The main camera maps the world onto a screen of `screen` logical pixels
// (the renderer's logical size). Sprites are quads of the renderer's size
// through the node's world transform (rotation, scale, flips), showing the
// main material's texture window (offset and scale in texture space, origin
// at the picture's top-left corner, v downwards, as sheets lay their frames
// out) tinted by its colour and alpha. Everything goes through
// SDL_RenderGeometry, so any transform draws correctly on every renderer,
// the software one included.
//
// Masks: a sprite or line below a node that carries an enabled SpriteMask
// (a descendant; the mask node's own sprite is the window's frame and is not
// clipped) is clipped to the screen rectangle that bounds the nearest such
// mask's quad (its size, centred on its node, through the node's world
// transform). The mask's texture and sorting range are not read: every mask
// clips as its rectangle, which is what the game's masks are (the banner's
// caption window).
//
// The scratch lists are kept between frames: drawing a steady scene does
// not allocate.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Vector.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine {
class Node;
class Scene;
}  // namespace Engine

namespace Engine::Sdl {

class SceneDrawer {
public:
    // Draws on top of what the target holds (the caller clears it).
    void draw(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen);

    // What the last draw() drew (sprites with a texture and lines).
    std::size_t drawn() const { return drawn_; }

    // Keeps the leading run of upright sprites that stood still since the
    // last frame (background, frames, panels) composed in one texture and
    // copies that instead of blending them again. Valid only for a caller
    // that clears its target to opaque black before draw(), at scale 1.
    void setStaticCache(bool on) { staticCache_ = on; }
    // The renderer lost its targets: the cached composition is gone too.
    void invalidate() {
        cached_.clear();
        lastKeys_.clear();
        cache_.reset();
        cacheRenderer_ = nullptr;
    }

private:
    struct Item {
        int layer;
        int order;
        float depth;
        std::uint64_t serial;
        const Node* node;
        const Node* mask;  // the nearest ancestor with an enabled mask, or null
        bool line;
    };
    struct View {
        Vec2 centre;
        Vec2 half;    // world units shown either side of the centre
        Vec2 screen;  // logical pixels
        SDL_FPoint toScreen(Vec2 w) const {
            return {(((w.x - centre.x) / half.x) + 1) * 0.5f * screen.x,
                    (1 - (w.y - centre.y) / half.y) * 0.5f * screen.y};
        }
    };

    // One upright sprite as a plain copy.
    struct Copy {
        SDL_Texture* tex = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        SDL_Color colour{};
        bool plain = false;
        friend bool operator==(const Copy& a, const Copy& b) {
            return a.tex == b.tex && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
                   a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w &&
                   a.dst.h == b.dst.h && a.colour.r == b.colour.r && a.colour.g == b.colour.g &&
                   a.colour.b == b.colour.b && a.colour.a == b.colour.a && a.plain == b.plain;
        }
    };
    struct SpritePlan {
        const TextureCache::Entry* tex = nullptr;
        SDL_Color colour{};
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_FPoint p[4]{};
        bool upright = false;
        Copy copy;
    };
    static constexpr std::size_t kMinStaticCopies = 2;

    // False when the sprite draws nothing.
    bool planSprite(const Node& node, TextureCache& textures, const View& view, SpritePlan& plan);
    static bool execute(SDL_Renderer* renderer, const Copy& copy);
    // Draws the cached still prefix; returns how many items it stands for.
    std::size_t drawStaticPrefix(SDL_Renderer* renderer, TextureCache& textures, const View& view);
    void drawSprite(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view);
    void drawLine(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view);
    void warnOnce(const std::string& key, const std::string& text);
    // The clip for the items of mask (null: none); false when the mask's
    // rectangle covers no pixel, so its items draw nothing.
    bool applyClip(SDL_Renderer* renderer, const Node* mask, const View& view);

    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> world_;
    std::vector<float> along_;
    std::unordered_set<std::string> warned_;
    std::size_t drawn_ = 0;
    const Node* clipMask_ = nullptr;  // the mask whose clip is set now
    bool clipEmpty_ = false;

    bool staticCache_ = false;
    std::vector<Copy> keys_, lastKeys_, cached_;
    std::vector<std::size_t> keyEnds_;  // per key: the index of the item after it
    TexturePtr cache_;
    SDL_Renderer* cacheRenderer_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
};

}  // namespace Engine::Sdl
