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

Node::~Node() = default;

void Node::changed() { scene_->noteChange(); }

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->active_) return false;
    }
    return true;
}

Affine2D Node::worldMatrix() const {
    const Affine2D local = Affine2D::trs({localPosition_.x, localPosition_.y}, localRotation_,
                                         {localScale_.x, localScale_.y});
    return parent_ ? parent_->worldMatrix() * local : local;
}

Vec3 Node::worldPosition() const {
    const Affine2D m = worldMatrix();
    float z = 0;
    for (const Node* n = this; n; n = n->parent_) z += n->localPosition_.z;
    return {m.tx, m.ty, z};
}

void Node::setWorldPosition(Vec3 p) {
    changed();
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    const Affine2D pm = parent_->worldMatrix();
    const Vec3 pw = parent_->worldPosition();
    Vec2 local{p.x - pm.tx, p.y - pm.ty};  // a squashed parent has no inverse: keep the offset
    if (const auto inv = pm.inverse()) local = inv->apply({p.x, p.y});
    localPosition_ = {local.x, local.y, p.z - pw.z};
}

float Node::orientation() const {
    float r = 0;
    for (const Node* n = this; n; n = n->parent_) r += n->localRotation_;
    return r;
}

void Node::setOrientation(float degrees) {
    changed();
    localRotation_ = degrees - (parent_ ? parent_->orientation() : 0.0f);
}

Vec3 Node::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const Node* n = this; n; n = n->parent_) {
        s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
    }
    return s;
}

bool Node::isAncestorOf(const Node& other) const {
    for (const Node* n = other.parent_; n; n = n->parent_) {
        if (n == this) return true;
    }
    return false;
}

void Node::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

bool Node::setParent(Node* parent) {
    if (parent == parent_) return true;
    if (parent == this || (parent && isAncestorOf(*parent))) {
        Log::error("Node: cannot move \"" + name_ + "\" under itself or its own descendant");
        return false;
    }
    if (parent && parent->scene_ != scene_) {
        Log::error("Node: cannot move \"" + name_ + "\" under a node of another scene");
        return false;
    }
    const Vec3 world = worldPosition();
    const float turn = orientation();
    const Vec3 scale = lossyScale();
    changed();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    setWorldPosition(world);
    setOrientation(turn);
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A zero parent scale cannot be divided out: that axis keeps its value.
    localScale_ = {ps.x != 0 ? scale.x / ps.x : localScale_.x, ps.y != 0 ? scale.y / ps.y : localScale_.y,
                   ps.z != 0 ? scale.z / ps.z : localScale_.z};
    return true;
}

Node* Node::findDescendant(std::string_view name) const {
    for (Node* c : children_) {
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
    Behaviour& b = *behaviour;
    behaviours_.push_back(std::move(behaviour));
    scene_->registerBehaviour(b);
}

}  // namespace Engine
