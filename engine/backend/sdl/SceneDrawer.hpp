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
// out) tinted by its colour and alpha. Upright ones are plain copies, the
// rest go through SDL_RenderGeometry, so any transform draws correctly on
// every renderer, the software one included; there, a turned sprite is a
// copy of a picture of it that SDL's triangles drew once (TurnedPictures:
// the same look, at a fraction of the cost).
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
// does not allocate. A frame in which the scene counted no change
// (Scene::changes()) and nothing else the plan rests on moved (renderer,
// sizes, dropped textures, a line's public fields) is not planned at all:
// the last plan stands.
//
// On the software renderer drawing the logical screen one to one, upright
// copies land on whole pixels, their position and size each rounded (the
// renderer would cut the fractions off anyway, and cut separately the two
// edges make a sprite of its picture's size one pixel narrower now and
// then, blended scaled). Sub-pixel drift then compares as no change.
//
// Its parts, each in a file of its own: the plan and the planner
// (FramePlan), a line's triangles (LineMesh), the turned sprites' pictures
// (TurnedPictures), where a frame differs from the last (ChangedRects), the
// composed still layers (StillLayers). This file draws a plan, whole or in
// part, and decides which.
#include <cstddef>
#include <cstdint>

#include "engine/Vector.hpp"
#include "engine/backend/sdl/ChangedRects.hpp"
#include "engine/backend/sdl/FramePlan.hpp"
#include "engine/backend/sdl/Redraw.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"
#include "engine/backend/sdl/StillLayers.hpp"
#include "engine/backend/sdl/TextureCache.hpp"

namespace Engine {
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
    // The renderer lost its targets: the composed still layers and the
    // turned sprites' pictures are gone too.
    void invalidate() {
        still_.reset();
        planner_.invalidate();
        planned_ = false;
        wholeNext_ = true;
    }

    // What the last draw() or update() drew (sprites with a texture and
    // lines; what the composed still layers stand for counts).
    std::size_t drawn() const { return drawn_; }
    // Logical pixels the last update() drew again (rectangles may overlap).
    long long redrawnArea() const { return redrawnArea_; }
    // Frames update() planned, and pictures of turned sprites made, so far
    // (for tests and benchmarks).
    std::size_t plans() const { return plans_; }
    std::size_t turnedPictures() const { return planner_.turnedMade(); }
    // Off: turned sprites are SDL's triangles on every renderer (for
    // comparing against them).
    void setTurnedPictures(bool on) {
        planner_.setTurnedPictures(on);
        planned_ = false;
    }

private:
    void drawRecord(SDL_Renderer* renderer, const Record& rec);
    // This frame's records from first on, each under its clip.
    void drawRecords(SDL_Renderer* renderer, std::size_t first);
    // Sets the clip rectangle unless it is already set (null: none).
    void setClip(SDL_Renderer* renderer, const SDL_Rect* clip);
    // Everything as it is, clearing first; the composition is used when the
    // output is the logical screen one to one.
    void drawWhole(SDL_Renderer* renderer, int w, int h, bool oneToOne);
    // Only the changed rectangles.
    void drawPart(SDL_Renderer* renderer, int w, int h);

    FramePlanner planner_;
    FramePlan frame_, last_;  // this frame's plan and the last one's
    ChangedRects changed_;
    StillLayers still_;
    OnceLog warned_;
    std::size_t drawn_ = 0;
    long long redrawnArea_ = 0;
    bool clipSet_ = false;
    SDL_Rect clipNow_{};

    bool wholeNext_ = true;
    // What the plan in last_ was made from, while planned_.
    bool planned_ = false;
    const Scene* plannedScene_ = nullptr;
    std::uint64_t plannedChanges_ = 0;
    std::size_t plannedDrops_ = 0;
    std::size_t plans_ = 0;
    SDL_Renderer* lastRenderer_ = nullptr;
    std::size_t lastUploads_ = 0;
    int lastW_ = 0, lastH_ = 0, lastOutW_ = 0, lastOutH_ = 0;
};

}  // namespace Engine::Sdl
