#include "engine/backend/sdl/SceneDrawer.hpp"

#include <algorithm>
#include <cmath>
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

}  // namespace

void SceneDrawer::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::warning(text);
}

void SceneDrawer::draw(const Scene& scene, SDL_Renderer* renderer, TextureCache& textures, Vec2 screen) {
    drawn_ = 0;
    if (!renderer || !(screen.x > 0) || !(screen.y > 0)) return;
    textures.setRenderer(renderer);

    View view{{0, 0}, {4 * screen.x / screen.y, 4}, screen};
    if (const Camera* cam = scene.mainCamera()) {
        const Vec3 c = cam->node().worldPosition();
        view.centre = {c.x, c.y};
        view.half = {cam->halfHeight() * cam->aspect(), cam->halfHeight()};
    }
    if (!(std::fabs(view.half.x) > 0) || !(std::fabs(view.half.y) > 0)) return;  // a camera showing nothing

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
    std::size_t first = 0;
    if (staticCache_) first = drawStaticPrefix(renderer, textures, view);
    clipMask_ = nullptr;
    clipEmpty_ = false;
    for (std::size_t i = first; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (!applyClip(renderer, item.mask, view)) continue;
        if (item.line) {
            drawLine(*item.node, renderer, textures, view);
        } else {
            drawSprite(*item.node, renderer, textures, view);
        }
    }
    applyClip(renderer, nullptr, view);
}

bool SceneDrawer::applyClip(SDL_Renderer* renderer, const Node* mask, const View& view) {
    if (mask == clipMask_) return !clipEmpty_;
    clipMask_ = mask;
    clipEmpty_ = false;
    if (!mask) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return true;
    }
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
    // Whole pixels inside the rectangle's edges (rounded to the nearest), so
    // two masks that meet do not both draw the shared column.
    const SDL_Rect clip{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                        static_cast<int>(std::lround(x1) - std::lround(x0)),
                        static_cast<int>(std::lround(y1) - std::lround(y0))};
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || clip.w <= 0 ||
        clip.h <= 0) {
        clipEmpty_ = true;
        return false;
    }
    SDL_RenderSetClipRect(renderer, &clip);
    return true;
}

std::size_t SceneDrawer::drawStaticPrefix(SDL_Renderer* renderer, TextureCache& textures, const View& view) {
    // The leading run of plain copies, as planned this frame.
    keys_.clear();
    keyEnds_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.line || item.mask) break;
        SpritePlan plan;
        if (!planSprite(*item.node, textures, view, plan)) continue;  // draws nothing either way
        if (!plan.upright) break;
        keys_.push_back(plan.copy);
        keyEnds_.push_back(i + 1);  // the draw list resumes after this item
    }
    // Only the part that was the same last frame counts as standing still.
    std::size_t still = 0;
    while (still < keys_.size() && still < lastKeys_.size() && keys_[still] == lastKeys_[still]) ++still;
    lastKeys_ = keys_;

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    const int w = static_cast<int>(view.screen.x), h = static_cast<int>(view.screen.y);
    const bool usable = still >= kMinStaticCopies && outW == w && outH == h && SDL_GetRenderTarget(renderer) == nullptr &&
                        SDL_RenderTargetSupported(renderer);
    if (!usable) return 0;

    if (cacheRenderer_ != renderer || cacheW_ != w || cacheH_ != h) {
        cache_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        cacheRenderer_ = renderer;
        cacheW_ = w;
        cacheH_ = h;
        cached_.clear();
        if (!cache_) return 0;
        SDL_SetTextureBlendMode(cache_.get(), SDL_BLENDMODE_NONE);
    }
    if (!cache_) return 0;
    const bool fresh = cached_.size() == still && std::equal(cached_.begin(), cached_.end(), keys_.begin());
    if (!fresh) {
        // The caller has cleared its target to opaque black: so is the cache.
        SDL_SetRenderTarget(renderer, cache_.get());
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        bool ok = true;
        for (std::size_t i = 0; i < still; ++i) ok = execute(renderer, keys_[i]) && ok;
        SDL_SetRenderTarget(renderer, nullptr);
        if (!ok) {
            cached_.clear();
            return 0;
        }
        cached_.assign(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(still));
    }
    if (SDL_RenderCopy(renderer, cache_.get(), nullptr, nullptr) != 0) return 0;
    drawn_ += still;
    // The items the cache stands for end with the last still copy (those
    // among them that draw nothing are skipped with it).
    return keyEnds_[still - 1];
}

bool SceneDrawer::planSprite(const Node& node, TextureCache& textures, const View& view, SpritePlan& plan) {
    const SpriteRenderer& r = *node.renderer();
    if (r.texture().empty()) return false;  // a renderer without a picture shows nothing
    const TextureCache::Entry* tex = textures.get(r.texture());
    if (!tex || !tex->texture) return false;

    const Material* m = r.materials().empty() ? nullptr : &r.materials().front();
    const Color tint = m ? m->tint() : Color::white();
    if (!(tint.a > 0)) return false;
    plan.tex = tex;
    plan.colour = toSdl(tint);
    const Vec2 off = m ? m->mainTextureOffset() : Vec2{0, 0};
    const Vec2 scale = m ? m->mainTextureScale() : Vec2{1, 1};
    plan.u0 = off.x;
    plan.v0 = off.y;
    plan.u1 = off.x + scale.x;
    plan.v1 = off.y + scale.y;
    const int clamped = int{clampUnit(plan.u0)} + int{clampUnit(plan.v0)} + int{clampUnit(plan.u1)} +
                        int{clampUnit(plan.v1)};
    if (clamped > 0) {
        warnOnce("window:" + r.texture(), "SDL backend: the texture window of \"" + r.texture() + "\" on node \"" +
                                              node.name() + "\" reaches outside the texture; clamped to its edge");
    }

    const Affine2D world = node.worldMatrix();
    const float hw = r.size().x * 0.5f, hh = r.size().y * 0.5f;
    plan.p[0] = view.toScreen(world.apply({-hw, hh}));
    plan.p[1] = view.toScreen(world.apply({hw, hh}));
    plan.p[2] = view.toScreen(world.apply({hw, -hh}));
    plan.p[3] = view.toScreen(world.apply({-hw, -hh}));
    // Most sprites are upright and unmirrored: a plain copy takes the
    // renderers' fast blit paths (the software renderer's above all), where
    // a textured triangle pair is rasterised pixel by pixel.
    const SDL_FPoint* p = plan.p;
    plan.upright = p[0].y == p[1].y && p[1].x == p[2].x && p[0].x < p[1].x && p[0].y < p[3].y && plan.u0 <= plan.u1 &&
                   plan.v0 <= plan.v1;
    if (plan.upright) {
        plan.copy.tex = tex->texture.get();
        plan.copy.src = {static_cast<int>(std::lround(plan.u0 * tex->width)),
                         static_cast<int>(std::lround(plan.v0 * tex->height)),
                         std::max(1, static_cast<int>(std::lround((plan.u1 - plan.u0) * tex->width))),
                         std::max(1, static_cast<int>(std::lround((plan.v1 - plan.v0) * tex->height)))};
        plan.copy.dst = {p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y};
        plan.copy.colour = plan.colour;
        // An opaque picture drawn at full alpha covers what is below exactly
        // as a blend would: it is copied without the per-pixel blend.
        plan.copy.plain = tex->opaque && plan.colour.a == 255;
    }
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

void SceneDrawer::drawSprite(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view) {
    SpritePlan plan;
    if (!planSprite(node, textures, view, plan)) return;
    const std::string& name = node.renderer()->texture();
    if (plan.upright) {
        if (!execute(renderer, plan.copy)) {
            warnOnce("copy:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
            return;
        }
        ++drawn_;
        return;
    }
    vertices_.clear();
    vertices_.push_back({plan.p[0], plan.colour, {plan.u0, plan.v0}});
    vertices_.push_back({plan.p[1], plan.colour, {plan.u1, plan.v0}});
    vertices_.push_back({plan.p[2], plan.colour, {plan.u1, plan.v1}});
    vertices_.push_back({plan.p[3], plan.colour, {plan.u0, plan.v1}});
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (SDL_RenderGeometry(renderer, plan.tex->texture.get(), vertices_.data(), 4, kQuad, 6) != 0) {
        warnOnce("geometry:" + name, "SDL backend: drawing \"" + name + "\" failed: " + SDL_GetError());
        return;
    }
    ++drawn_;
}

void SceneDrawer::drawLine(const Node& node, SDL_Renderer* renderer, TextureCache& textures, const View& view) {
    const LineRenderer& line = *node.lineRenderer();
    SDL_Texture* texture = nullptr;
    if (!line.texture().empty()) {
        const TextureCache::Entry* tex = textures.get(line.texture());
        if (!tex || !tex->texture) return;
        texture = tex->texture.get();
    }

    // World points, repeats dropped (they have no direction), closed for a loop.
    const Affine2D m = node.worldMatrix();
    world_.clear();
    for (const Vec2 p : line.points()) {
        const Vec2 w = m.apply(p);
        if (!std::isfinite(w.x) || !std::isfinite(w.y)) {
            warnOnce("line:" + node.name(), "SDL backend: line on node \"" + node.name() +
                                                "\" has a point that is not a number; not drawn");
            return;
        }
        if (world_.empty() || w.x != world_.back().x || w.y != world_.back().y) world_.push_back(w);
    }
    const bool loop = line.loop && world_.size() >= 3;
    if (loop && (world_.front().x != world_.back().x || world_.front().y != world_.back().y)) {
        world_.push_back(world_.front());
    }
    const std::size_t count = world_.size();
    if (count < 2) return;

    along_.assign(count, 0);
    for (std::size_t i = 1; i < count; ++i) {
        along_[i] = along_[i - 1] + std::hypot(world_[i].x - world_[i - 1].x, world_[i].y - world_[i - 1].y);
    }
    const float total = along_.back();

    vertices_.clear();
    indices_.clear();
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
        vertices_.push_back({view.toScreen({world_[i].x + n.x * half, world_[i].y + n.y * half}), colour, {t, 0}});
        vertices_.push_back({view.toScreen({world_[i].x - n.x * half, world_[i].y - n.y * half}), colour, {t, 1}});
        if (i + 1 < count) {
            const int k = static_cast<int>(2 * i);
            indices_.insert(indices_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        }
    }

    const SDL_BlendMode blend = line.blend == LineRenderer::Blend::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_BlendMode before = SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_GetTextureBlendMode(texture, &before);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, blend);
    }
    const int rc = SDL_RenderGeometry(renderer, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                                      indices_.data(), static_cast<int>(indices_.size()));
    if (texture) SDL_SetTextureBlendMode(texture, before);
    if (rc != 0) {
        warnOnce("linedraw:" + node.name(),
                 "SDL backend: drawing the line on node \"" + node.name() + "\" failed: " + SDL_GetError());
        return;
    }
    ++drawn_;
}

}  // namespace Engine::Sdl
