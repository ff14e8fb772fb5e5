#include "engine/backend/sdl/SceneDrawer.hpp"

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

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {

Uint8 channel(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// SDL refuses texture coordinates outside 0..1 for the whole call.
bool clampUnit(float& v) {
    if (v >= 0 && v <= 1) return false;
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    return true;
}

Vec2 normalOf(Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    return len > 0 ? Vec2{-dy / len, dx / len} : Vec2{0, 0};
}

// The mask node's own sprite is the window's picture, not clipped by it.
const Node* maskOf(const Node& n) {
    for (const Node* a = n.parent(); a; a = a->parent()) {
        if (const SpriteMask* m = a->mask(); m && m->enabled()) return a;
    }
    return nullptr;
}

// A join sharper than this many half widths is cut to it, so a line that
// doubles back does not shoot a spike across the screen.
constexpr float kMiterLimit = 4;

bool empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return !empty(intersection(a, b)); }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Closer than gap on both axes (overlapping included).
bool near(const SDL_Rect& a, const SDL_Rect& b, int gap) {
    return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

long long area(const SDL_Rect& r) { return empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool samePoint(SDL_FPoint a, SDL_FPoint b) { return a.x == b.x && a.y == b.y; }
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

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

// The window's own pixel layout when the renderer can draw into it, so the
// composed layers reach the window by a plain copy instead of a per-pixel
// conversion (ARGB8888 to the X server's RGB888 costs several times more).
Uint32 compositionFormat(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_RendererInfo info{};
    if (!window || SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_ARGB8888;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    if (format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) || SDL_BYTESPERPIXEL(format) != 4) {
        return SDL_PIXELFORMAT_ARGB8888;
    }
    for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == format) return format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void SceneDrawer::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::warning(text);
}

bool SceneDrawer::snapsToPixels(SDL_Renderer* renderer, Vec2 screen) {
    SDL_RendererInfo info{};
    int w = 0, h = 0;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
           SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w == static_cast<int>(screen.x) &&
           h == static_cast<int>(screen.y);
}

bool SceneDrawer::viewOf(const Scene& scene, Vec2 screen, View& view) const {
    view = {{0, 0}, {4 * screen.x / screen.y, 4}, screen};
    if (const Camera* cam = scene.mainCamera()) {
        const Vec3 c = cam->node().worldPosition();
        view.centre = {c.x, c.y};
        view.half = {cam->halfHeight() * cam->aspect(), cam->halfHeight()};
    }
    return std::fabs(view.half.x) > 0 && std::fabs(view.half.y) > 0;  // else a camera showing nothing
}

void SceneDrawer::collect(const Scene& scene) {
    items_.clear();
    scene.forEachNode([&](const Node& n) {
        const SpriteRenderer* sprite = n.renderer();
        const LineRenderer* line = n.lineRenderer();
        const bool drawSprite = sprite && sprite->enabled();
        const bool drawLine = line && line->enabled() && line->points().size() >= 2;
        if ((!drawSprite && !drawLine) || !n.activeInHierarchy()) return;
        const float depth = -n.worldPosition().z;
        const Node* mask = maskOf(n);
        if (drawSprite) {
            items_.push_back({scene.sortingLayerRank(sprite->sortingLayerName()), sprite->sortingOrder(), depth,
                              n.serial(), &n, mask, false});
        }
        if (drawLine) {
            items_.push_back({scene.sortingLayerRank(line->sortingLayerName()), line->sortingOrder(), depth,
                              n.serial(), &n, mask, true});
        }
    });
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return std::tie(a.layer, a.order, a.depth, a.serial, a.line) <
               std::tie(b.layer, b.order, b.depth, b.serial, b.line);
    });
}

void SceneDrawer::plan(TextureCache& textures, const View& view) {
    frame_.clear();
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
        if (!(item.line ? planLine(*item.node, textures, view, rec) : planSprite(*item.node, textures, view, rec))) {
            continue;
        }
        finish(rec, w, h);
        frame_.records.push_back(rec);
    }
}

bool SceneDrawer::clipOf(const Node* mask, const View& view, SDL_Rect& clip) {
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

void SceneDrawer::finish(Record& rec, int w, int h) {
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
            extend(frame_.vertices[rec.firstVertex + i].position, i == 0);
        }
    } else {
        for (int k = 0; k < 4; ++k) extend(rec.p[k], k == 0);
    }
    rec.bounds = pixelBounds(x0, y0, x1, y1, w, h);
    if (rec.clipped) rec.bounds = intersection(rec.bounds, rec.clip);
    rec.exact = !rec.line && rec.upright && rec.copy.dst.w == static_cast<float>(rec.copy.src.w) &&
                rec.copy.dst.h == static_cast<float>(rec.copy.src.h);
}

bool SceneDrawer::planSprite(const Node& node, TextureCache& textures, const View& view, Record& rec) {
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
        warnOnce("window:" + r.texture(), "SDL backend: the texture window of \"" + r.texture() + "\" on node \"" +
                                              node.name() + "\" reaches outside the texture; clamped to its edge");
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
    }
    return true;
}

bool SceneDrawer::planLine(const Node& node, TextureCache& textures, const View& view, Record& rec) {
    const LineRenderer& line = *node.lineRenderer();
    rec.tex = nullptr;
    if (!line.texture().empty()) {
        const TextureCache::Entry* tex = textures.get(line.texture());
        if (!tex || !tex->texture) return false;
        rec.tex = tex->texture.get();
    }

    // World points, repeats dropped (they have no direction), closed for a loop.
    const Affine2D m = node.worldMatrix();
    world_.clear();
    for (const Vec2 p : line.points()) {
        const Vec2 w = m.apply(p);
        if (!std::isfinite(w.x) || !std::isfinite(w.y)) {
            warnOnce("line:" + node.name(), "SDL backend: line on node \"" + node.name() +
                                                "\" has a point that is not a number; not drawn");
            return false;
        }
        if (world_.empty() || w.x != world_.back().x || w.y != world_.back().y) world_.push_back(w);
    }
    const bool loop = line.loop && world_.size() >= 3;
    if (loop && (world_.front().x != world_.back().x || world_.front().y != world_.back().y)) {
        world_.push_back(world_.front());
    }
    const std::size_t count = world_.size();
    if (count < 2) return false;

    along_.assign(count, 0);
    for (std::size_t i = 1; i < count; ++i) {
        along_[i] = along_[i - 1] + std::hypot(world_[i].x - world_[i - 1].x, world_[i].y - world_[i - 1].y);
    }
    const float total = along_.back();

    std::vector<SDL_Vertex>& vertices = frame_.vertices;
    std::vector<int>& indices = frame_.indices;
    rec.firstVertex = static_cast<std::uint32_t>(vertices.size());
    rec.firstIndex = static_cast<std::uint32_t>(indices.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The normals of the segments on either side; a loop joins its ends.
        const bool hasPrev = i > 0 || loop;
        const bool hasNext = i + 1 < count || loop;
        const Vec2 prev = hasPrev ? normalOf(world_[i > 0 ? i - 1 : count - 2], world_[i > 0 ? i : 0]) : Vec2{};
        const Vec2 next = hasNext ? normalOf(world_[i + 1 < count ? i : 0], world_[i + 1 < count ? i + 1 : 1])
                                  : Vec2{};
        Vec2 n = hasPrev && hasNext ? Vec2{prev.x + next.x, prev.y + next.y} : (hasPrev ? prev : next);
        float len = std::hypot(n.x, n.y);
        float miter = 1;
        if (len > 1e-6f) {
            n = {n.x / len, n.y / len};
            const Vec2 ref = hasPrev ? prev : next;
            const float cosHalf = n.x * ref.x + n.y * ref.y;
            miter = cosHalf > 1 / kMiterLimit ? 1 / cosHalf : kMiterLimit;
        } else {
            n = hasPrev ? prev : next;  // the line turns straight back
        }
        const float t = total > 0 ? along_[i] / total : 0;
        const float half = (line.startWidth + (line.endWidth - line.startWidth) * t) * 0.5f * miter;
        const SDL_Color colour = toSdl(lerp(line.startColor, line.endColor, t));
        vertices.push_back({view.toScreen({world_[i].x + n.x * half, world_[i].y + n.y * half}), colour, {t, 0}});
        vertices.push_back({view.toScreen({world_[i].x - n.x * half, world_[i].y - n.y * half}), colour, {t, 1}});
        if (i + 1 < count) {
            const int k = static_cast<int>(2 * i);
            indices.insert(indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
    }
    rec.vertexCount = static_cast<std::uint32_t>(vertices.size()) - rec.firstVertex;
    rec.indexCount = static_cast<std::uint32_t>(indices.size()) - rec.firstIndex;
    rec.blend = line.blend == LineRenderer::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    return true;
}

bool SceneDrawer::execute(SDL_Renderer* renderer, const Copy& c) {
    SDL_SetTextureColorMod(c.tex, c.colour.r, c.colour.g, c.colour.b);
    SDL_SetTextureAlphaMod(c.tex, c.colour.a);
    if (c.plain) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_NONE);
    const int rc = SDL_RenderCopyF(renderer, c.tex, &c.src, &c.dst);
    if (c.plain) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(c.tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(c.tex, 255);
    return rc == 0;
}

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
            warnOnce("linedraw:" + rec.node->name(),
                     "SDL backend: drawing the line on node \"" + rec.node->name() + "\" failed: " + SDL_GetError());
            return;
        }
        ++drawn_;
        return;
    }
    if (rec.upright) {
        if (!execute(renderer, rec.copy)) {
            const std::string& name = rec.node->renderer()->texture();
            warnOnce("copy:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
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
        warnOnce("geometry:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
        return;
    }
    ++drawn_;
}

bool SceneDrawer::planFrame(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen) {
    textures.setRenderer(renderer);
    snap_ = snapsToPixels(renderer, screen);
    View view;
    if (!viewOf(scene, screen, view)) {
        frame_.clear();
        return false;
    }
    collect(scene);
    plan(textures, view);
    return true;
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
    if (planFrame(scene, renderer, textures, screen)) drawRecords(renderer, 0);
}

SceneDrawer::Redraw SceneDrawer::update(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures,
                                        Vec2 screen, bool keepsPixels) {
    drawn_ = 0;
    redrawnArea_ = 0;
    if (!renderer || !(screen.x > 0) || !(screen.y > 0)) return Redraw::Nothing;
    planFrame(scene, renderer, textures, screen);  // a camera showing nothing: a black screen
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const bool oneToOne = outW == w && outH == h && SDL_GetRenderTarget(renderer) == nullptr;

    // A texture uploaded since the last frame may sit where a dropped one
    // was: pointers in the last plan and in the composition no longer say
    // what they show.
    const bool uploaded = textures.uploads() != lastUploads_;
    if (uploaded) cached_.clear();
    const bool whole = wholeNext_ || uploaded || renderer != lastRenderer_ || w != lastW_ || h != lastH_ ||
                       outW != lastOutW_ || outH != lastOutH_;
    Redraw result = Redraw::Whole;
    if (!whole) {
        const bool few = changedRects(w, h);
        if (rectCount_ == 0) {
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

bool SceneDrawer::same(const Record& a, const Record& b) const {
    if (a.layer != b.layer || a.order != b.order || !(a.depth == b.depth) || a.serial != b.serial ||
        a.line != b.line || a.tex != b.tex || a.clipped != b.clipped || (a.clipped && !sameRect(a.clip, b.clip))) {
        return false;
    }
    if (a.line) {
        if (a.blend != b.blend || a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
        for (std::uint32_t i = 0; i < a.vertexCount; ++i) {
            const SDL_Vertex& va = frame_.vertices[a.firstVertex + i];
            const SDL_Vertex& vb = last_.vertices[b.firstVertex + i];
            if (!samePoint(va.position, vb.position) || !sameColour(va.color, vb.color) ||
                !samePoint(va.tex_coord, vb.tex_coord)) {
                return false;
            }
        }
        return std::equal(frame_.indices.begin() + a.firstIndex, frame_.indices.begin() + a.firstIndex + a.indexCount,
                          last_.indices.begin() + b.firstIndex);
    }
    // What a copy shows follows from its rectangles, colour and texture
    // (unchanged while no texture is uploaded): a move that stays inside the
    // same whole pixels changes nothing.
    if (a.upright != b.upright) return false;
    if (a.upright) return a.copy == b.copy;
    return sameColour(a.colour, b.colour) && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 &&
           samePoint(a.p[0], b.p[0]) && samePoint(a.p[1], b.p[1]) && samePoint(a.p[2], b.p[2]) &&
           samePoint(a.p[3], b.p[3]);
}

void SceneDrawer::addRect(SDL_Rect r) {
    if (empty(r)) return;
    for (;;) {
        // Rectangles that touch or nearly do become one: drawing the gap
        // costs less than drawing what both cover twice.
        bool merged = false;
        for (std::size_t k = 0; k < rectCount_; ++k) {
            if (near(rects_[k], r, kMergeGap)) {
                r = unite(rects_[k], r);
                rects_[k] = rects_[--rectCount_];
                merged = true;
                break;
            }
        }
        if (merged) continue;
        if (rectCount_ < kMaxRects) {
            rects_[rectCount_++] = r;
            return;
        }
        // No room: join the rectangle it grows least.
        std::size_t best = 0;
        long long growth = -1;
        for (std::size_t k = 0; k < rectCount_; ++k) {
            const long long g = area(unite(rects_[k], r)) - area(rects_[k]);
            if (growth < 0 || g < growth) {
                growth = g;
                best = k;
            }
        }
        r = unite(rects_[best], r);
        rects_[best] = rects_[--rectCount_];
    }
}

bool SceneDrawer::changedRects(int w, int h) {
    rectCount_ = 0;
    const std::vector<Record>& now = frame_.records;
    const std::vector<Record>& before = last_.records;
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
            addRect(now[i++].bounds);
        } else if (i == now.size() || key(before[j]) < key(now[i])) {
            addRect(before[j++].bounds);
        } else {
            if (!same(now[i], before[j])) {
                addRect(now[i].bounds);
                addRect(before[j].bounds);
            }
            ++i;
            ++j;
        }
    }
    // What cannot be drawn clipped without changing its pixels is drawn
    // whole: a rectangle that reaches into one grows over all of it, and
    // rectangles that come to touch are joined, until neither happens.
    for (bool again = rectCount_ > 0; again;) {
        for (std::size_t k = 0; k < rectCount_; ++k) {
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
        const std::size_t count = rectCount_;
        const std::array<SDL_Rect, kMaxRects> grown = rects_;
        rectCount_ = 0;
        for (std::size_t k = 0; k < count; ++k) addRect(grown[k]);
        again = rectCount_ < count;
    }
    long long total = 0;
    for (std::size_t k = 0; k < rectCount_; ++k) total += area(rects_[k]);
    // Past half the screen a whole frame (with the composed still layers)
    // costs about the same and is simpler.
    return total * 2 <= static_cast<long long>(w) * h;
}

std::size_t SceneDrawer::stillPrefix(SDL_Renderer* renderer, int w, int h, bool compose) {
    const std::vector<Record>& recs = frame_.records;
    // The leading run of plain copies.
    std::size_t prefix = 0;
    while (prefix < recs.size() && recs[prefix].upright && !recs[prefix].clipped) ++prefix;
    if (prefix < kMinStaticCopies || !SDL_RenderTargetSupported(renderer)) return 0;

    if (cacheRenderer_ != renderer || cacheW_ != w || cacheH_ != h) {
        cache_.reset(SDL_CreateTexture(renderer, compositionFormat(renderer), SDL_TEXTUREACCESS_TARGET, w, h));
        cacheRenderer_ = renderer;
        cacheW_ = w;
        cacheH_ = h;
        cached_.clear();
        if (cache_) SDL_SetTextureBlendMode(cache_.get(), SDL_BLENDMODE_NONE);
    }
    if (!cache_) return 0;

    auto matches = [&](std::size_t n) {
        if (cached_.size() != n || n > prefix) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(recs[i].copy == cached_[i])) return false;
        }
        return true;
    };
    if (compose) {
        // Only the part that was the same last frame counts as standing still.
        std::size_t still = 0;
        while (still < prefix && still < last_.records.size() && same(recs[still], last_.records[still])) ++still;
        if (still >= kMinStaticCopies && !matches(still)) {
            cached_.clear();
            SDL_SetRenderTarget(renderer, cache_.get());
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);  // what the window is cleared to
            bool ok = true;
            for (std::size_t i = 0; i < still; ++i) ok = execute(renderer, recs[i].copy) && ok;
            SDL_SetRenderTarget(renderer, nullptr);
            if (!ok) return 0;
            for (std::size_t i = 0; i < still; ++i) cached_.push_back(recs[i].copy);
        }
    }
    // The composition stands for the records it was made of, when this
    // frame begins with them.
    return cached_.size() >= kMinStaticCopies && matches(cached_.size()) ? cached_.size() : 0;
}

void SceneDrawer::drawWhole(SDL_Renderer* renderer, int w, int h, bool oneToOne) {
    // The composition fills the whole output when it is the logical screen
    // one to one: then it replaces the clear as well.
    std::size_t first = oneToOne ? stillPrefix(renderer, w, h, true) : 0;
    if (first > 0 && SDL_RenderCopy(renderer, cache_.get(), nullptr, nullptr) != 0) first = 0;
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
    const std::size_t first = stillPrefix(renderer, w, h, false);
    const std::vector<Record>& recs = frame_.records;
    for (std::size_t k = 0; k < rectCount_; ++k) {
        const SDL_Rect& r = rects_[k];
        setClip(renderer, &r);
        // What is under everything: the composed still layers, or black.
        std::size_t from = first;
        if (from == 0 || SDL_RenderCopy(renderer, cache_.get(), &r, &r) != 0) {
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
