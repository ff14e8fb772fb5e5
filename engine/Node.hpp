#pragma once
// A node of the scene graph: a name, an active flag, a local placement
// relative to its parent (position and scale with three components, a turn
// about the axis into the screen), ordered children, and its components: the
// behaviours, at most one sprite renderer, box collider, camera and mask.
//
// Only the Scene makes and frees nodes. destroy() marks a node and its whole
// subtree at once: from then on it gets no update or pointer hooks, its
// handles read as empty and scene look-ups skip it, but its memory (and that
// of its behaviours) stays valid until the end of the frame, so a caller
// already on the stack may finish. Plain Node pointers are therefore good
// for one call; anything kept longer holds a Handle<Node>.
//
// World placement composes the parent chain: world = parent world * local,
// a similarity per node (translate, turn, scale). Depth is additive and not
// scaled. setParent() keeps the world position, orientation and scale and
// recomputes the local values (exact while the ancestors' scales are uniform
// or unturned).
//
// The world placement and the hierarchy's active state are kept, not walked
// for: each node caches them and a change (a local value, the active flag,
// the parent) marks the node and its subtree stale, to be recomputed from
// the parent's cache on the next query. Invariant: a stale node's
// descendants are all stale, so marking stops at the first stale node and a
// frame in which nothing moved recomputes nothing.
//
// What can change the drawing moves the scene's change count on
// (Scene::changes()): the placement and active setters when the value
// differs, a change of parent, a component added (and, through their own
// marks, the drawn components' setters; see ChangeMark).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "core/TypeCast.hpp"
#include "engine/Affine2D.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class BoxCollider2D;
class Camera;
class Scene;
class LineRenderer;
class SpriteMask;
class SpriteRenderer;

class Node final : public Object {
public:
    ~Node() override;

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string_view name) { name_ = name; }

    // The node's own flag, and whether it and all its ancestors are active.
    bool activeSelf() const { return active_; }
    void setActive(bool on) {
        if (on == active_) return;
        active_ = on;
        markActiveStale();
        changed();
    }
    bool activeInHierarchy() const {
        if (activeStale_) refreshActive();
        return activeInHierarchy_;
    }
    // destroy() has been asked for this node or an ancestor.
    bool destroyRequested() const { return destroyRequested_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        if (p == localPosition_) return;
        localPosition_ = p;
        markWorldStale();
        changed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        if (s == localScale_) return;
        localScale_ = s;
        markWorldStale();
        changed();
    }
    // Turn relative to the parent, degrees counter-clockwise.
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees) {
        if (degrees == localRotation_) return;
        localRotation_ = degrees;
        markWorldStale();
        changed();
    }

    Vec3 worldPosition() const {
        const World& w = world();
        return {w.matrix.tx, w.matrix.ty, w.z};
    }
    void setWorldPosition(Vec3 p);
    // Absolute orientation: the turn in the world, degrees counter-clockwise.
    float orientation() const { return world().turn; }
    void setOrientation(float degrees);
    // Product of the local scales up the chain.
    Vec3 lossyScale() const { return world().scale; }
    Affine2D worldMatrix() const { return world().matrix; }

    Node* parent() const { return parent_; }
    const std::vector<Node*>& children() const { return children_; }
    // Moves the node under parent (null: to the top level) at the end of the
    // child list, keeping its world placement. Refused with a log line when
    // parent is the node itself or one of its descendants.
    bool setParent(Node* parent);
    bool isAncestorOf(const Node& other) const;
    // The first descendant in depth-first order with that name (not the
    // node itself); skips nodes being destroyed.
    Node* findDescendant(std::string_view name) const;

    // Components. add* returns the existing component when there is one.
    SpriteRenderer* renderer() const { return renderer_.get(); }
    SpriteRenderer& addRenderer();
    BoxCollider2D* collider() const { return collider_.get(); }
    BoxCollider2D& addCollider();
    Camera* camera() const { return camera_.get(); }
    Camera& addCamera();
    SpriteMask* mask() const { return mask_.get(); }
    SpriteMask& addMask();
    LineRenderer* lineRenderer() const { return line_.get(); }
    LineRenderer& addLineRenderer();

    template <class T, class... Args>
    T& addBehaviour(Args&&... args) {
        auto b = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *b;
        attach(std::move(b));
        return ref;
    }
    template <class T>
    T* behaviour() const {
        for (const auto& b : behaviours_) {
            if (auto* t = TypeCast::to<T>(b.get())) return t;
        }
        return nullptr;
    }
    std::span<const std::unique_ptr<Behaviour>> behaviours() const { return behaviours_; }
    void attach(std::unique_ptr<Behaviour> behaviour);

    // Order of creation in the scene, for ties that must not depend on
    // memory layout.
    std::uint64_t serial() const { return serial_; }

private:
    friend class Scene;
    Node(Scene& scene, std::string_view name, std::uint64_t serial, std::uint32_t slot);
    void detachFromParent();
    // Moves the scene's change count on.
    void changed();
    void markDestroyed();

    // The cached placement in the world (see the top of this file).
    struct World {
        Affine2D matrix;
        float z = 0;
        float turn = 0;
        Vec3 scale{1, 1, 1};
    };
    const World& world() const {
        if (worldStale_) refreshWorld();
        return world_;
    }
    void refreshWorld() const;
    void refreshActive() const;
    void markWorldStale();
    void markActiveStale();

    Scene* scene_;
    std::string name_;
    std::uint64_t serial_;
    std::uint32_t slot_;
    bool active_ = true;
    bool destroyRequested_ = false;
    bool endOfLifeDone_ = false;
    mutable bool worldStale_ = true;
    mutable bool activeStale_ = true;
    mutable bool activeInHierarchy_ = true;
    mutable World world_;
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    float localRotation_ = 0;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::unique_ptr<SpriteRenderer> renderer_;
    std::unique_ptr<BoxCollider2D> collider_;
    std::unique_ptr<Camera> camera_;
    std::unique_ptr<SpriteMask> mask_;
    std::unique_ptr<LineRenderer> line_;
};

}  // namespace Engine
