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

private:
    struct Item {
        int layer;
        int order;
        float depth;
        std::uint64_t serial;
        const Node* node;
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

    void drawSprite(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view);
    void drawLine(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view);
    void warnOnce(const std::string& key, const std::string& text);

    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Vec2> world_;
    std::vector<float> along_;
    std::unordered_set<std::string> warned_;
    std::size_t drawn_ = 0;
};

}  // namespace Engine::Sdl
