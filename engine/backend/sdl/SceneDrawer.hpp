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
// Each frame is first planned: one record per thing drawn, holding all that
// decides its pixels (texture, screen corners, texture window, colour,
// clip, a line's vertices) in drawing order. The window (update()) compares
// the plan with the last frame's: nothing changed, nothing is drawn; a few
// things changed, only the rectangles they covered before and cover now are
// drawn again, over the window's kept pixels. A texture uploaded since the
// last frame makes it draw whole (a new texture may sit where a dropped one
// was). The scratch lists are kept between frames: drawing a steady scene
// does not allocate.
//
// On the software renderer drawing the logical screen one to one, upright
// copies land on whole pixels, their position and size each rounded (the
// renderer would cut the fractions off anyway, and cut separately the two
// edges make a sprite of its picture's size one pixel narrower now and
// then, blended scaled). Sub-pixel drift then compares as no change.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Vector.hpp"
#include "engine/backend/sdl/Redraw.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine {
class Node;
class Scene;
}  // namespace Engine

namespace Engine::Sdl {

class SceneDrawer {
public:
    // Draws everything on top of what the target holds (the caller clears it).
    void draw(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen);

    using Redraw = Sdl::Redraw;
    // Brings the window's picture (the renderer's default target) up to date
    // with the scene, clearing it itself. keepsPixels: what was drawn stays
    // in the target after a present (the software renderer's window
    // surface), so drawing again only where things changed is valid; without
    // it a changed frame is always drawn whole. Partial redraws also need
    // the output to be the logical screen one to one.
    //
    // The leading run of upright sprites that stood still since the last
    // frame (background, frames, panels) is kept composed in one texture and
    // copied instead of being blended again.
    Redraw update(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen, bool keepsPixels);
    // The next update() draws whole: the window's pixels were lost or are
    // not known (exposed, resized, restored).
    void redrawAll() { wholeNext_ = true; }
    // The renderer lost its targets: the composed still layers are gone too.
    void invalidate() {
        cached_.clear();
        cache_.reset();
        cacheRenderer_ = nullptr;
        wholeNext_ = true;
    }

    // What the last draw() or update() drew (sprites with a texture and
    // lines; what the composed still layers stand for counts).
    std::size_t drawn() const { return drawn_; }
    // Logical pixels the last update() drew again (rectangles may overlap).
    long long redrawnArea() const { return redrawnArea_; }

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
    // One thing to draw, as planned. Its node is valid only during the
    // frame that planned it (for log lines); a record kept from the last
    // frame is compared by value, never followed to its node.
    struct Record {
        // Its place in the drawing order (unique: the serial names the node).
        int layer = 0;
        int order = 0;
        float depth = 0;
        std::uint64_t serial = 0;
        bool line = false;
        const Node* node = nullptr;

        SDL_Texture* tex = nullptr;  // null: a line in its colours only
        bool clipped = false;
        SDL_Rect clip{};  // the mask's rectangle, when clipped
        // A sprite:
        SDL_Color colour{};
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        SDL_FPoint p[4]{};
        bool upright = false;
        Copy copy;  // when upright
        // A line: its vertices and indices in the frame's lists.
        std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;

        SDL_Rect bounds{};  // the logical pixels it can touch (clip and screen applied)
        // Drawing it clipped to any rectangle gives, inside the rectangle,
        // exactly the pixels of drawing it whole: true of copies at the
        // picture's own size only (a scaled copy samples from where the clip
        // cuts it, triangles and lines are left to SDL's rules).
        bool exact = false;
    };
    struct Frame {
        std::vector<Record> records;
        std::vector<SDL_Vertex> vertices;  // the lines'
        std::vector<int> indices;          // per line, from its first vertex
        void clear() {
            records.clear();
            vertices.clear();
            indices.clear();
        }
    };
    static constexpr std::size_t kMinStaticCopies = 2;
    static constexpr std::size_t kMaxRects = 8;
    // Rectangles closer than this are drawn as one.
    static constexpr int kMergeGap = 16;

    bool viewOf(const Scene& scene, Vec2 screen, View& view) const;
    // This frame's plan in frame_ (empty, false, when no camera shows
    // anything).
    bool planFrame(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen);
    // The software renderer drawing the logical screen one to one puts a
    // copy on whole pixels anyway (it cuts the fractions off): the plan
    // snaps copies itself, so that two frames compare as they are drawn.
    static bool snapsToPixels(SDL_Renderer* renderer, Vec2 screen);
    void collect(const Scene& scene);
    // Plans items_ into frame_ (this frame's records).
    void plan(TextureCache& textures, const View& view);
    // False when the sprite or line draws nothing.
    bool planSprite(const Node& node, TextureCache& textures, const View& view, Record& rec);
    bool planLine(const Node& node, TextureCache& textures, const View& view, Record& rec);
    // The clip rectangle of mask; false when it covers no pixel.
    bool clipOf(const Node* mask, const View& view, SDL_Rect& clip);
    void finish(Record& rec, int w, int h);

    static bool execute(SDL_Renderer* renderer, const Copy& copy);
    void drawRecord(SDL_Renderer* renderer, const Record& rec);
    // This frame's records from first on, each under its clip.
    void drawRecords(SDL_Renderer* renderer, std::size_t first);
    // Sets the clip rectangle unless it is already set (null: none).
    void setClip(SDL_Renderer* renderer, const SDL_Rect* clip);
    void warnOnce(const std::string& key, const std::string& text);

    // The records the composed still layers stand for, from 0 (0: the
    // composition is not usable this frame). compose: the composition may be
    // made again to stand for this frame's still prefix.
    std::size_t stillPrefix(SDL_Renderer* renderer, int w, int h, bool compose);
    // Collects in rects_ where this frame differs from the last; false when
    // that is too much to be worth drawing in part.
    bool changedRects(int w, int h);
    // a (of this frame) shows the same pixels as b (of the last one).
    bool same(const Record& a, const Record& b) const;
    void addRect(SDL_Rect r);
    // Everything as it is, clearing first; the composition is used when the
    // output is the logical screen one to one.
    void drawWhole(SDL_Renderer* renderer, int w, int h, bool oneToOne);
    void drawPart(SDL_Renderer* renderer, int w, int h);

    std::vector<Item> items_;
    Frame frame_, last_;  // this frame's plan and the last one's
    std::vector<Vec2> world_;
    std::vector<float> along_;
    std::unordered_set<std::string> warned_;
    bool snap_ = false;  // copies on whole pixels this frame
    std::size_t drawn_ = 0;
    long long redrawnArea_ = 0;
    bool clipSet_ = false;
    SDL_Rect clipNow_{};
    std::array<SDL_Rect, kMaxRects> rects_{};
    std::size_t rectCount_ = 0;

    bool wholeNext_ = true;
    SDL_Renderer* lastRenderer_ = nullptr;
    std::size_t lastUploads_ = 0;
    int lastW_ = 0, lastH_ = 0, lastOutW_ = 0, lastOutH_ = 0;

    std::vector<Copy> cached_;  // what the composition shows, in order
    TexturePtr cache_;
    SDL_Renderer* cacheRenderer_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
};

}  // namespace Engine::Sdl
