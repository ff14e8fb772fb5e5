#pragma once
// A frame's plan, and how it is made from a scene.
//
// The plan holds one record per thing drawn, in drawing order, with all
// that decides its pixels (texture, screen corners, texture window, colour,
// clip, a line's vertices) and the pixels it can touch. Drawing follows the
// plan (SceneDrawer); the window compares it with the last frame's to find
// what changed (ChangedRects) and what stood still (StillLayers). A record
// kept from the last frame is compared by value, never followed to its
// node.
//
// The planner walks the scene (SceneDrawer.hpp says what is drawn, in what
// order, and how masks clip), maps it through the main camera and plans
// each sprite and line; the line geometry itself is LineMesh's. Its scratch
// lists are kept between frames: planning a steady scene does not allocate.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Vector.hpp"
#include "engine/backend/sdl/LineMesh.hpp"
#include "engine/backend/sdl/ScreenSpace.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/TextureCache.hpp"
#include "engine/backend/sdl/TurnedPictures.hpp"

namespace Engine {
class LineRenderer;
class Node;
class Scene;
}  // namespace Engine

namespace Engine::Sdl {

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

// Draws the copy with its colour and blending, leaving the texture's own
// settings as they were; false when SDL fails.
bool drawCopy(SDL_Renderer* renderer, const Copy& copy);

// One thing to draw, as planned. Its node is valid only during the frame
// that planned it (for log lines).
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
    // Not upright, drawn as a copy of a picture made for it (on the
    // software renderer, see TurnedPictures).
    bool turned = false;
    Copy copy;  // when upright or turned
    // A line: its vertices and indices in the frame's lists.
    std::uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;

    SDL_Rect bounds{};  // the logical pixels it can touch (clip and screen applied)
    // Drawing it clipped to any rectangle gives, inside the rectangle,
    // exactly the pixels of drawing it whole: true of copies at the
    // picture's own size only, turned ones included (a scaled copy samples
    // from where the clip cuts it, triangles and lines are left to SDL's
    // rules).
    bool exact = false;
};

struct FramePlan {
    std::vector<Record> records;
    std::vector<SDL_Vertex> vertices;  // the lines'
    std::vector<int> indices;          // per line, from its first vertex
    void clear() {
        records.clear();
        vertices.clear();
        indices.clear();
    }
};

// Record a of plan pa shows the same pixels as record b of plan pb.
bool sameLook(const FramePlan& pa, const Record& a, const FramePlan& pb, const Record& b);

// A warning logged once per key, not every frame.
class OnceLog {
public:
    void warning(const std::string& key, const std::string& text);

private:
    std::unordered_set<std::string> said_;
};

class FramePlanner {
public:
    // This frame's plan into out (empty, false, when no camera shows
    // anything).
    bool plan(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen, FramePlan& out);
    // The lines' public fields (widths, colours, loop, blend: the scene does
    // not count their changes) are what the last plan found. Meaningful
    // while the scene counted no change since that plan (no line has gone).
    bool linesAsPlanned() const;
    // The renderer lost its targets: the turned sprites' pictures are gone.
    void invalidate() { turned_.reset(); }
    // Pictures of turned sprites made so far.
    std::size_t turnedMade() const { return turned_.made(); }
    // Off: turned sprites are drawn as SDL's triangles everywhere (what
    // the pictures are measured and compared against).
    void setTurnedPictures(bool on) { turnedOn_ = on; }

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

    bool viewOf(const Scene& scene, Vec2 screen, CameraView& view) const;
    // The software renderer drawing the logical screen one to one puts a
    // copy on whole pixels anyway (it cuts the fractions off): the plan
    // snaps copies itself, so that two frames compare as they are drawn.
    static bool snapsToPixels(SDL_Renderer* renderer, Vec2 screen);
    void collect(const Scene& scene);
    // Plans items_ into out.
    void planItems(TextureCache& textures, const CameraView& view, FramePlan& out);
    // False when the sprite or line draws nothing.
    bool planSprite(const Node& node, TextureCache& textures, const CameraView& view, Record& rec);
    bool planLine(const Node& node, TextureCache& textures, const CameraView& view, FramePlan& out, Record& rec);
    // The clip rectangle of mask; false when it covers no pixel.
    bool clipOf(const Node* mask, const CameraView& view, SDL_Rect& clip);
    void finish(const FramePlan& out, Record& rec, int w, int h);

    // A line's public fields as the last plan found them.
    struct LineFields {
        const LineRenderer* line;
        float startWidth, endWidth;
        Color startColor, endColor;
        bool loop;
        int blend;
        explicit LineFields(const LineRenderer& l);
        bool operator==(const LineFields&) const = default;
    };

    std::vector<Item> found_;           // this frame's, in the order the scene gave them
    std::vector<std::uint32_t> order_;  // the drawing order, as places in found_ (kept from frame to frame)
    std::vector<Item> items_;           // found_ in drawing order
    std::vector<LineFields> lineFields_;
    LineMesh lines_;
    TurnedPictures turned_;
    std::size_t textureDrops_ = 0;  // the texture cache's drops() when the pictures were checked
    OnceLog warned_;
    bool snap_ = false;  // copies on whole pixels (and turned sprites as copies) this frame
    bool turnedOn_ = true;
};

}  // namespace Engine::Sdl
