/*
 * Keeps the scene tree's links, cached placements and components consistent. A change marks caches
 * stale downwards, and the next query rebuilds them upwards through the parents, so code that
 * relinks nodes must mark them as well. World setters convert to local values through the parent's
 * cache and end in the local setters, which do the marking and counting. Components are made on
 * first request, and the drawn ones are bound to the scene's change count.
 */
#include "engine/Node.hpp"

#include <algorithm>

#include "core/Log.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"
#include "engine/LineRenderer.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

Node::Node(Scene& scene, std::string_view name, std::uint64_t serial, std::uint32_t slot)
    : scene_(&scene), name_(name), serial_(serial), slot_(slot) {}

// Defined here, where the component types are complete: the header only declares them, and
// unique_ptr needs the full type to delete one.
Node::~Node() = default;

void Node::changed() { scene_->noteChange(); }

void Node::markDestroyed() {
    // Keeps a node from entering the scene's doomed list twice.
    if (destroyRequested_) return;
    destroyRequested_ = true;
    retireIdentity();
    scene_->doomed_.push_back(this);
}

void Node::refreshWorld() const {
    const Affine2D local = Affine2D::trs({localPosition_.x, localPosition_.y}, localRotation_,
                                         {localScale_.x, localScale_.y});
    if (parent_) {
        // Refreshes the parent first if it is stale, and so on up to the nearest fresh ancestor.
        const World& p = parent_->world();
        world_.matrix = p.matrix * local;
        world_.z = p.z + localPosition_.z;
        world_.turn = p.turn + localRotation_;
        world_.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y, p.scale.z * localScale_.z};
    } else {
        world_.matrix = local;
        world_.z = localPosition_.z;
        world_.turn = localRotation_;
        world_.scale = localScale_;
    }
    worldStale_ = false;
}

void Node::refreshActive() const {
    // An inactive node answers without asking its parent, which may stay stale. The cached false
    // still holds, as no change further up can make this node active.
    activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy());
    activeStale_ = false;
}

void Node::markWorldStale() {
    if (worldStale_) return;  // and so is everything below
    worldStale_ = true;
    for (Node* c : children_) c->markWorldStale();
}

void Node::markActiveStale() {
    if (activeStale_) return;
    activeStale_ = true;
    for (Node* c : children_) c->markActiveStale();
}

void Node::setWorldPosition(Vec3 p) {
    changed();
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    const Affine2D pm = parent_->worldMatrix();
    const Vec3 pw = parent_->worldPosition();
    Vec2 local{p.x - pm.tx, p.y - pm.ty};  // a squashed parent has no inverse: keep the offset
    // The full inverse also undoes the parent's turn and scale; under a parent at (10, 0) with
    // scale 2, world x 14 becomes local x 2.
    if (const auto inv = pm.inverse()) local = inv->apply({p.x, p.y});
    setLocalPosition({local.x, local.y, p.z - pw.z});
}

void Node::setOrientation(float degrees) { setLocalRotation(degrees - (parent_ ? parent_->orientation() : 0.0f)); }

bool Node::isAncestorOf(const Node& other) const {
    for (const Node* n = other.parent_; n; n = n->parent_) {
        if (n == this) return true;
    }
    return false;
}

void Node::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Erasing this way keeps the remaining siblings in order.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    markWorldStale();
    markActiveStale();
}

bool Node::setParent(Node* parent) {
    if (parent == parent_) return true;
    // A loop in the parent chain would make the upward walks run without end.
    if (parent == this || (parent && isAncestorOf(*parent))) {
        Log::error("Node: cannot move \"" + name_ + "\" under itself or its own descendant");
        return false;
    }
    if (parent && parent->scene_ != scene_) {
        Log::error("Node: cannot move \"" + name_ + "\" under a node of another scene");
        return false;
    }
    // Read before the links change, because afterwards these queries would answer relative to the
    // new parent.
    const Vec3 world = worldPosition();
    const float turn = orientation();
    const Vec3 scale = lossyScale();
    changed();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        // Needed for a node that had no parent, since detaching then returns before marking
        // anything. For one just detached, the marking stops at once.
        markWorldStale();
        markActiveStale();
    }
    setWorldPosition(world);
    setOrientation(turn);
    // World scale 2 under a parent of scale 4 becomes local 0.5.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A zero parent scale cannot be divided out: that axis keeps its value.
    setLocalScale({ps.x != 0 ? scale.x / ps.x : localScale_.x, ps.y != 0 ? scale.y / ps.y : localScale_.y,
                   ps.z != 0 ? scale.z / ps.z : localScale_.z});
    return true;
}

Node* Node::findDescendant(std::string_view name) const {
    for (Node* c : children_) {
        // Passes over the child's whole subtree too.
        if (c->destroyRequested_) continue;
        if (c->name_ == name) return c;
        if (Node* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

SpriteRenderer& Node::addRenderer() {
    changed();
    if (!renderer_) {
        renderer_ = std::make_unique<SpriteRenderer>();
        // Without this binding the renderer's own setters would change the picture without moving
        // the scene's count.
        renderer_->changed_.bind(&scene_->changes_);
    }
    return *renderer_;
}

BoxCollider2D& Node::addCollider() {
    if (!collider_) collider_ = std::make_unique<BoxCollider2D>(*this);
    return *collider_;
}

Camera& Node::addCamera() {
    changed();
    if (!camera_) {
        camera_ = std::make_unique<Camera>(*this);
        camera_->changed_.bind(&scene_->changes_);
        // Inside the branch, so the scene hears of a camera once, however often it is asked for.
        scene_->cameraAdded(*camera_);
    }
    return *camera_;
}

SpriteMask& Node::addMask() {
    changed();
    if (!mask_) {
        mask_ = std::make_unique<SpriteMask>();
        mask_->changed_.bind(&scene_->changes_);
    }
    return *mask_;
}

LineRenderer& Node::addLineRenderer() {
    changed();
    if (!line_) {
        line_ = std::make_unique<LineRenderer>();
        line_->changed_.bind(&scene_->changes_);
    }
    return *line_;
}

void Node::attach(std::unique_ptr<Behaviour> behaviour) {
    if (!behaviour || &behaviour->node() != this) {
        Log::error("Node: a behaviour can only be attached to the node it was made for");
        return;
    }
    // Taken before the move empties the pointer. The node owns the behaviour by the time the scene
    // registers it.
    Behaviour& b = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    scene_->registerBehaviour(b);
}

}  // namespace Engine
