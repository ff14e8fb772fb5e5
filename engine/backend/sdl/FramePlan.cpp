// A frame's plan and how it is made from a scene (FramePlan.hpp).
#include "engine/backend/sdl/FramePlan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "core/Log.hpp"
#include "engine/Camera.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/backend/sdl/PixelRect.hpp"

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {

// SDL refuses texture coordinates outside 0..1 for the whole call.
bool clampUnit(float& v) {
    if (v >= 0 && v <= 1) return false;
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    return true;
}

// The mask node's own sprite is the window's picture, not clipped by it.
const Node* maskOf(const Node& n) {
    for (const Node* a = n.parent(); a; a = a->parent()) {
        if (const SpriteMask* m = a->mask(); m && m->enabled()) return a;
    }
    return nullptr;
}

bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool samePoint(SDL_FPoint a, SDL_FPoint b) { return a.x == b.x && a.y == b.y; }

// The whole pixels a run of points can reach, one pixel of margin around
// (SDL truncates a copy's corner, a triangle covers the pixels whose centres
// it holds), limited to the screen: the margin also keeps the float to int
// conversion in range.
SDL_Rect pixelBounds(float x0, float y0, float x1, float y1, int w, int h) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {0, 0, w, h};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const int ix0 = static_cast<int>(std::floor(std::clamp(x0, -2.0f, fw + 2))) - 1;
    const int iy0 = static_cast<int>(std::floor(std::clamp(y0, -2.0f, fh + 2))) - 1;
    const int ix1 = static_cast<int>(std::ceil(std::clamp(x1, -2.0f, fw + 2))) + 1;
    const int iy1 = static_cast<int>(std::ceil(std::clamp(y1, -2.0f, fh + 2))) + 1;
    return intersection({ix0, iy0, ix1 - ix0, iy1 - iy0}, {0, 0, w, h});
}

}  // namespace

void OnceLog::warning(const std::string& key, const std::string& text) {
    if (said_.insert(key).second) Log::warning(text);
}

bool drawCopy(SDL_Renderer* renderer, const Copy& c) {
    SDL_SetTextureColorMod(c.tex, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.tex, c.colour.a);
    if (c.plain) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_NONE);
    const int rc = SDL_RenderCopyF(renderer, c.tex, &c.src, &c.dst);
    if (c.plain) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(c.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.tex, 255);
    return rc == 0;
}

bool sameLook(const FramePlan& pa, const Record& a, const FramePlan& pb, const Record& b) {
    if (a.layer != b.layer || a.order != b.order || !(a.depth == b.depth) || a.serial != b.serial ||
        a.line != b.line || a.tex != b.tex || a.clipped != b.clipped || (a.clipped && !sameRect(a.clip, b.clip))) {
        return false;
    }
    if (a.line) {
        if (a.blend != b.blend || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
        for (std::uint32_t i = 0; i < a.vertexCount; ++i) {
            const SDL_Vertex& va = pa.vertices[a.firstVertex + i];
            const SDL_Vertex& vb = pb.vertices[b.firstVertex + i];
            if (!samePoint(va.position, vb.position) || !sameColour(va.color, vb.color) ||
                !samePoint(va.tex_coord, vb.tex_coord)) {
                return false;
            }
        }
        return std::equal(pa.indices.begin() + a.firstIndex, pa.indices.begin() + a.firstIndex + a.indexCount,
                          pb.indices.begin() + b.firstIndex);
    }
    // What a copy shows follows from its rectangles, colour and texture
    // (unchanged while no texture is uploaded): a move that stays inside the
    // same whole pixels changes nothing.
    if (a.upright != b.upright || a.turned != b.turned) return false;
    if (a.upright) return a.copy == b.copy;
    // A turned sprite's picture follows from the same as its triangles.
    return sameColour(a.colour, b.colour) && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 &&
           samePoint(a.p[0], b.p[0]) && samePoint(a.p[1], b.p[1]) && samePoint(a.p[2], b.p[2]) &&
           samePoint(a.p[3], b.p[3]);
}

bool FramePlanner::plan(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen,
                        FramePlan& out) {
    textures.setRenderer(renderer);
    if (textures.drops() != textureDrops_) {
        textureDrops_ = textures.drops();
        turned_.forget();
    }
    turned_.beginFrame(renderer);
    lineFields_.clear();
    snap_ = snapsToPixels(renderer, screen);
    CameraView view;
    if (!viewOf(scene, screen, view)) {
        out.clear();
        return false;
    }
    collect(scene);
    planItems(textures, view, out);
    return true;
}

bool FramePlanner::snapsToPixels(SDL_Renderer* renderer, Vec2 screen) {
    SDL_RendererInfo info{};
    int w = 0, h = 0;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
           SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w == static_cast<int>(screen.x) &&
           h == static_cast<int>(screen.y);
}

bool FramePlanner::viewOf(const Scene& scene, Vec2 screen, CameraView& view) const {
    view = {{0, 0}, {4 * screen.x / screen.y, 4}, screen};
    if (const Camera* cam = scene.mainCamera()) {
        const Vec3 c = cam->node().worldPosition();
        view.centre = {c.x, c.y};
        view.half = {cam->halfHeight() * cam->aspect(), cam->halfHeight()};
    }
    return std::fabs(view.half.x) > 0 && std::fabs(view.half.y) > 0;  // else a camera showing nothing
}

FramePlanner::LineFields::LineFields(const LineRenderer& l)
    : line(&l),
      startWidth(l.startWidth),
      endWidth(l.endWidth),
      startColor(l.startColor),
      endColor(l.endColor),
      loop(l.loop),
      blend(static_cast<int>(l.blend)) {}

bool FramePlanner::linesAsPlanned() const {
    return std::all_of(lineFields_.begin(), lineFields_.end(),
                       [](const LineFields& f) { return LineFields(*f.line) == f; });
}

void FramePlanner::collect(const Scene& scene) {
    found_.clear();
    lineFields_.clear();
    scene.forEachNode([&](const Node& n) {
        const SpriteRenderer* sprite = n.renderer();
        const LineRenderer* line = n.lineRenderer();
        if (line) lineFields_.emplace_back(*line);
        const bool drawSprite = sprite && sprite->enabled();
        const bool drawLine = line && line->enabled() && line->points().size() >= 2;
        if ((!drawSprite && !drawLine) || !n.activeInHierarchy()) return;
        const float depth = -n.worldPosition().z;
        const Node* mask = maskOf(n);
        if (drawSprite) {
            found_.push_back({scene.sortingLayerRank(sprite->sortingLayerName()), sprite->sortingOrder(), depth,
                              n.serial(), &n, mask, false});
        }
        if (drawLine) {
            found_.push_back({scene.sortingLayerRank(line->sortingLayerName()), line->sortingOrder(), depth,
                              n.serial(), &n, mask, true});
        }
    });
    // The drawing order. From one frame to the next it seldom changes: the
    // last frame's order is tried first (a check in one pass), and the
    // items are sorted only when it no longer holds. The keys are unique,
    // so a strictly rising run is the one order there is.
    auto before = [this](std::uint32_t a, std::uint32_t b) {
        const Item& x = found_[a];
        const Item& y = found_[b];
        return std::tie(x.layer, x.order, x.depth, x.serial, x.line) < std::tie(y.layer, y.order, y.depth, y.serial, y.line);
    };
    bool kept = order_.size() == found_.size();
    for (std::size_t k = 1; kept && k < order_.size(); ++k) kept = before(order_[k - 1], order_[k]);
    if (!kept) {
        order_.resize(found_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
        std::sort(order_.begin(), order_.end(), before);
    }
    items_.clear();
    for (const std::uint32_t i : order_) items_.push_back(found_[i]);
}

void FramePlanner::planItems(TextureCache& textures, const CameraView& view, FramePlan& out) {
    out.clear();
    const int w = static_cast<int>(view.screen.x), h = static_cast<int>(view.screen.y);
    const Node* clipMask = nullptr;  // the mask whose rectangle clip holds
    SDL_Rect clip{};
    bool clipUsable = false;
    for (const Item& item : items_) {
        Record rec;
        rec.layer = item.layer;
        rec.order = item.order;
        rec.depth = item.depth;
        rec.serial = item.serial;
        rec.line = item.line;
        rec.node = item.node;
        if (item.mask) {
            if (item.mask != clipMask) {
                clipMask = item.mask;
                clipUsable = clipOf(item.mask, view, clip);
            }
            if (!clipUsable) continue;  // a mask covering no pixel hides its items
            rec.clipped = true;
            rec.clip = clip;
        }
        const bool drawn =
            item.line ? planLine(*item.node, textures, view, out, rec) : planSprite(*item.node, textures, view, rec);
        if (!drawn) continue;
        finish(out, rec, w, h);
        out.records.push_back(rec);
    }
}

bool FramePlanner::clipOf(const Node* mask, const CameraView& view, SDL_Rect& clip) {
    const Affine2D world = mask->worldMatrix();
    const Vec2 size = mask->mask()->size();
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const Vec2 corners[4] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
    for (int k = 0; k < 4; ++k) {
        const SDL_FPoint p = view.toScreen(world.apply(corners[k]));
        x0 = k == 0 ? p.x : std::min(x0, p.x);
        y0 = k == 0 ? p.y : std::min(y0, p.y);
        x1 = k == 0 ? p.x : std::max(x1, p.x);
        y1 = k == 0 ? p.y : std::max(y1, p.y);
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    // Whole pixels inside the rectangle's edges (rounded to the nearest), so
    // two masks that meet do not both draw the shared column. Limited to a
    // little beyond the screen, which also keeps the conversion in range.
    const float limit = 4 * std::max(view.screen.x, view.screen.y);
    auto px = [limit](float v) { return static_cast<int>(std::lround(std::clamp(v, -limit, limit))); };
    clip = {px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
    return !empty(clip);
}

void FramePlanner::finish(const FramePlan& out, Record& rec, int w, int h) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto extend = [&](SDL_FPoint p, bool firstPoint) {
        x0 = firstPoint ? p.x : std::min(x0, p.x);
        y0 = firstPoint ? p.y : std::min(y0, p.y);
        x1 = firstPoint ? p.x : std::max(x1, p.x);
        y1 = firstPoint ? p.y : std::max(y1, p.y);
        // A NaN is lost by min and max: carry it over so the bounds become the screen.
        if (std::isnan(p.x) || std::isnan(p.y)) x0 = std::numeric_limits<float>::quiet_NaN();
    };
    if (rec.line) {
        for (std::uint32_t i = 0; i < rec.vertexCount; ++i) {
            extend(out.vertices[rec.firstVertex + i].position, i == 0);
        }
    } else {
        for (int k = 0; k < 4; ++k) extend(rec.p[k], k == 0);
    }
    rec.bounds = pixelBounds(x0, y0, x1, y1, w, h);
    if (rec.turned) {
        // Its picture is all it touches (on whole pixels, inside the screen).
        const SDL_FRect& d = rec.copy.dst;
        rec.bounds = {static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.w), static_cast<int>(d.h)};
    }
    if (rec.clipped) rec.bounds = intersection(rec.bounds, rec.clip);
    rec.exact = !rec.line && (rec.upright || rec.turned) && rec.copy.dst.w == static_cast<float>(rec.copy.src.w) &&
                rec.copy.dst.h == static_cast<float>(rec.copy.src.h);
}

bool FramePlanner::planSprite(const Node& node, TextureCache& textures, const CameraView& view, Record& rec) {
    const SpriteRenderer& r = *node.renderer();
    if (r.texture().empty()) return false;  // a renderer without a picture shows nothing
    const TextureCache::Entry* tex = textures.get(r.texture());
    if (!tex || !tex->texture) return false;

    const Material* m = r.materials().empty() ? nullptr : &r.materials().front();
    const Color tint = m ? m->tint() : Color::white();
    if (!(tint.a > 0)) return false;
    rec.tex = tex->texture.get();
    rec.colour = toSdl(tint);
    const Vec2 off = m ? m->mainTextureOffset() : Vec2{0, 0};
    const Vec2 scale = m ? m->mainTextureScale() : Vec2{1, 1};
    rec.u0 = off.x;
    rec.v0 = off.y;
    rec.u1 = off.x + scale.x;
    rec.v1 = off.y + scale.y;
    const int clamped =
        int{clampUnit(rec.u0)} + int{clampUnit(rec.v0)} + int{clampUnit(rec.u1)} + int{clampUnit(rec.v1)};
    if (clamped > 0) {
        warned_.warning("window:" + r.texture(), "SDL backend: the texture window of \"" + r.texture() +
                                                     "\" on node \"" + node.name() +
                                                     "\" reaches outside the texture; clamped to its edge");
    }

    const Affine2D world = node.worldMatrix();
    const float hw = r.size().x * 0.5f, hh = r.size().y * 0.5f;
    rec.p[0] = view.toScreen(world.apply({-hw, hh}));
    rec.p[1] = view.toScreen(world.apply({hw, hh}));
    rec.p[2] = view.toScreen(world.apply({hw, -hh}));
    rec.p[3] = view.toScreen(world.apply({-hw, -hh}));
    // Most sprites are upright and unmirrored: a plain copy takes the
    // renderers' fast blit paths (the software renderer's above all), where
    // a textured triangle pair is rasterised pixel by pixel.
    const SDL_FPoint* p = rec.p;
    rec.upright = p[0].y == p[1].y && p[1].x == p[2].x && p[0].x < p[1].x && p[0].y < p[3].y && rec.u0 <= rec.u1 &&
                  rec.v0 <= rec.v1;
    if (rec.upright) {
        rec.copy.tex = rec.tex;
        rec.copy.src = {static_cast<int>(std::lround(rec.u0 * tex->width)),
                        static_cast<int>(std::lround(rec.v0 * tex->height)),
                        std::max(1, static_cast<int>(std::lround((rec.u1 - rec.u0) * tex->width))),
                        std::max(1, static_cast<int>(std::lround((rec.v1 - rec.v0) * tex->height)))};
        rec.copy.dst = {p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y};
        if (snap_ && std::isfinite(rec.copy.dst.x) && std::isfinite(rec.copy.dst.y) &&
            std::isfinite(rec.copy.dst.w) && std::isfinite(rec.copy.dst.h)) {
            // Whole pixels, the size rounded on its own: a picture drawn at
            // its own size stays exactly that size wherever it stands (cut
            // at both edges, a 40-pixel sprite at x = 10.6 would be 39 or 41
            // pixels wide and blended scaled).
            auto whole = [](float v) { return static_cast<float>(std::lround(std::clamp(v, -1e6f, 1e6f))); };
            rec.copy.dst = {whole(rec.copy.dst.x), whole(rec.copy.dst.y), whole(rec.copy.dst.w), whole(rec.copy.dst.h)};
        }
        rec.copy.colour = rec.colour;
        // An opaque picture drawn at full alpha covers what is below exactly
        // as a blend would: it is copied without the per-pixel blend.
        rec.copy.plain = tex->opaque && rec.colour.a == 255;
    } else if (snap_ && turnedOn_) {
        // SDL's software renderer fills triangles with its slowest blend:
        // a picture of the turned sprite, made once, is copied instead.
        const TurnedQuad quad{rec.tex, rec.u0, rec.v0, rec.u1, rec.v1, {p[0], p[1], p[2], p[3]}};
        rec.turned = turned_.copyOf(*tex, quad, rec.colour, static_cast<int>(view.screen.x),
                                    static_cast<int>(view.screen.y), rec.copy);
    }
    return true;
}

bool FramePlanner::planLine(const Node& node, TextureCache& textures, const CameraView& view, FramePlan& out,
                            Record& rec) {
    const LineRenderer& line = *node.lineRenderer();
    rec.tex = nullptr;
    if (!line.texture().empty()) {
        const TextureCache::Entry* tex = textures.get(line.texture());
        if (!tex || !tex->texture) return false;
        rec.tex = tex->texture.get();
    }
    const auto firstVertex = static_cast<std::uint32_t>(out.vertices.size());
    const auto firstIndex = static_cast<std::uint32_t>(out.indices.size());
    switch (lines_.build(line, node.worldMatrix(), view, out.vertices, out.indices)) {
        case LineMesh::Result::Built: break;
        case LineMesh::Result::Nothing: return false;
        case LineMesh::Result::NotANumber:
            warned_.warning("line:" + node.name(), "SDL backend: line on node \"" + node.name() +
                                                       "\" has a point that is not a number; not drawn");
            return false;
    }
    rec.firstVertex = firstVertex;
    rec.firstIndex = firstIndex;
    rec.vertexCount = static_cast<std::uint32_t>(out.vertices.size()) - rec.firstVertex;
    rec.indexCount = static_cast<std::uint32_t>(out.indices.size()) - rec.firstIndex;
    rec.blend = line.blend == LineRenderer::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    return true;
}

}  // namespace Engine::Sdl
