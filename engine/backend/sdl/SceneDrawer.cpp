// Draws a scene onto an SDL renderer (SceneDrawer.hpp): a frame's plan
// drawn whole or only in its changed rectangles, over the composed still
// layers where they stand for the plan's first records.
#include "engine/backend/sdl/SceneDrawer.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/backend/sdl/PixelRect.hpp"

namespace Engine::Sdl {

void SceneDrawer::setClip(SDL_Renderer* renderer, const SDL_Rect* clip) {
    if (!clip) {
        if (clipSet_) SDL_RenderSetClipRect(renderer, nullptr);
        clipSet_ = false;
        return;
    }
    if (clipSet_ && sameRect(*clip, clipNow_)) return;
    SDL_RenderSetClipRect(renderer, clip);
    clipSet_ = true;
    clipNow_ = *clip;
}

void SceneDrawer::drawRecord(SDL_Renderer* renderer, const Record& rec) {
    if (rec.line) {
        SDL_BlendMode before = SDL_BLENDMODE_BLEND;
        if (rec.tex) {
            SDL_GetTextureBlendMode(rec.tex, &before);
            SDL_SetTextureBlendMode(rec.tex, rec.blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, rec.blend);
        }
        const int rc = SDL_RenderGeometry(renderer, rec.tex, frame_.vertices.data() + rec.firstVertex,
                                          static_cast<int>(rec.vertexCount), frame_.indices.data() + rec.firstIndex,
                                          static_cast<int>(rec.indexCount));
        if (rec.tex) {
            SDL_SetTextureBlendMode(rec.tex, before);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        if (rc != 0) {
            warned_.warning("linedraw:" + rec.node->name(),
                     "SDL backend: drawing the line on node \"" + rec.node->name() + "\" failed: " + SDL_GetError());
            return;
        }
        ++drawn_;
        return;
    }
    if (rec.upright || rec.turned) {
        if (!drawCopy(renderer, rec.copy)) {
            const std::string& name = rec.node->renderer()->texture();
            warned_.warning("copy:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
            return;
        }
        ++drawn_;
        return;
    }
    const SDL_Vertex quad[4] = {{rec.p[0], rec.colour, {rec.u0, rec.v0}},
                                {rec.p[1], rec.colour, {rec.u1, rec.v0}},
                                {rec.p[2], rec.colour, {rec.u1, rec.v1}},
                                {rec.p[3], rec.colour, {rec.u0, rec.v1}}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (SDL_RenderGeometry(renderer, rec.tex, quad, 4, kQuad, 6) != 0) {
        const std::string& name = rec.node->renderer()->texture();
        warned_.warning("geometry:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
        return;
    }
    ++drawn_;
}

void SceneDrawer::drawRecords(SDL_Renderer* renderer, std::size_t first) {
    const std::vector<Record>& recs = frame_.records;
    for (std::size_t i = first; i < recs.size(); ++i) {
        setClip(renderer, recs[i].clipped ? &recs[i].clip : nullptr);
        drawRecord(renderer, recs[i]);
    }
    setClip(renderer, nullptr);
}

void SceneDrawer::draw(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen) {
    drawn_ = 0;
    if (!renderer || !(screen.x > 0) || !(screen.y > 0)) return;
    planned_ = false;  // the window's next frame plans again
    if (planner_.plan(scene, renderer, textures, screen, frame_)) drawRecords(renderer, 0);
}

SceneDrawer::Redraw SceneDrawer::update(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures,
                                        Vec2 screen, bool keepsPixels) {
    drawn_ = 0;
    redrawnArea_ = 0;
    if (!renderer || !(screen.x > 0) || !(screen.y > 0)) return Redraw::Nothing;
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const bool oneToOne = outW == w && outH == h && SDL_GetRenderTarget(renderer) == nullptr;

    // Nothing that decides the picture changed since the last plan (the
    // scene counts its changes; textures dropped, another renderer or size
    // would make pointers or places in the plan wrong): the plan stands,
    // and unless the window's pixels were lost there is nothing to draw.
    const bool standing = planned_ && &scene == plannedScene_ && scene.changes() == plannedChanges_ &&
                          textures.drops() == plannedDrops_ && renderer == lastRenderer_ && w == lastW_ &&
                          h == lastH_ && outW == lastOutW_ && outH == lastOutH_ && planner_.linesAsPlanned();
    if (standing && !wholeNext_) return Redraw::Nothing;
    if (standing) {
        frame_ = last_;  // into the kept lists: no allocation
    } else {
        planner_.plan(scene, renderer, textures, screen, frame_);  // a camera showing nothing: a black screen
        ++plans_;
        planned_ = true;
        plannedScene_ = &scene;
        plannedChanges_ = scene.changes();
        plannedDrops_ = textures.drops();
    }

    // A texture uploaded since the last frame may sit where a dropped one
    // was: pointers in the last plan and in the composition no longer say
    // what they show.
    const bool uploaded = textures.uploads() != lastUploads_;
    if (uploaded) still_.forget();
    const bool whole = wholeNext_ || uploaded || renderer != lastRenderer_ || w != lastW_ || h != lastH_ ||
                       outW != lastOutW_ || outH != lastOutH_;
    Redraw result = Redraw::Whole;
    if (!whole) {
        const bool few = changed_.find(frame_, last_, w, h);
        if (changed_.count() == 0) {
            result = Redraw::Nothing;
        } else if (few && keepsPixels && oneToOne) {
            result = Redraw::Part;
        }
    }
    if (result == Redraw::Whole) {
        drawWhole(renderer, w, h, oneToOne);
        redrawnArea_ = static_cast<long long>(w) * h;
    } else if (result == Redraw::Part) {
        drawPart(renderer, w, h);
    }
    wholeNext_ = false;
    lastRenderer_ = renderer;
    lastUploads_ = textures.uploads();
    lastW_ = w;
    lastH_ = h;
    lastOutW_ = outW;
    lastOutH_ = outH;
    std::swap(frame_, last_);
    return result;
}

void SceneDrawer::drawWhole(SDL_Renderer* renderer, int w, int h, bool oneToOne) {
    // The composition fills the whole output when it is the logical screen
    // one to one: then it replaces the clear as well.
    std::size_t first = oneToOne ? still_.prefix(renderer, w, h, true, frame_, last_) : 0;
    if (first > 0 && SDL_RenderCopy(renderer, still_.texture(), nullptr, nullptr) != 0) first = 0;
    if (first == 0) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    drawn_ += first;
    drawRecords(renderer, first);
}

void SceneDrawer::drawPart(SDL_Renderer* renderer, int w, int h) {
    // The composition is not made again for a part: it is used while it
    // still stands for this frame's first records.
    const std::size_t first = still_.prefix(renderer, w, h, false, frame_, last_);
    const std::vector<Record>& recs = frame_.records;
    for (std::size_t k = 0; k < changed_.count(); ++k) {
        const SDL_Rect& r = changed_[k];
        setClip(renderer, &r);
        // What is under everything: the composed still layers, or black.
        std::size_t from = first;
        if (from == 0 || SDL_RenderCopy(renderer, still_.texture(), &r, &r) != 0) {
            from = 0;
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, &r);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
        for (std::size_t i = from; i < recs.size(); ++i) {
            const Record& rec = recs[i];
            if (!overlaps(rec.bounds, r)) continue;
            if (rec.clipped) {
                const SDL_Rect both = intersection(rec.clip, r);
                if (empty(both)) continue;
                setClip(renderer, &both);
            } else {
                setClip(renderer, &r);
            }
            drawRecord(renderer, rec);
        }
        redrawnArea_ += area(r);
    }
    setClip(renderer, nullptr);
}

}  // namespace Engine::Sdl
