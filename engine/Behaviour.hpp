#pragma once
// A behaviour: the code attached to a scene node (in this system, the
// display object bound to it). The node owns its behaviours; they live
// exactly as long as the node.
//
// The scene calls the hooks on the main thread:
// - onUpdate() every frame, then onAfterUpdate() every frame after all
//   updates and due waits, for behaviours whose callbacks() asked for them;
// - onPointerDown() when a press lands on the node's collider, then
//   onPointerHeld() every later frame while the pointer stays down, and
//   onPointerUp() when it is released, wherever it is then, or
//   onPointerCancel() when the press ends without the player (focus lost);
// - onKey() for every key or controller button event, before the frame's
//   updates, for behaviours whose callbacks() asked for keys (kKeys), in
//   attach order; onText() for typed text (engine/TextEvent.hpp) to the
//   same behaviours, between the keys where it was typed;
// - onEndOfLife() once, at the end of the frame in which the node (or an
//   ancestor) was destroyed, before any memory is freed.
// Update, after-update and pointer hooks reach only behaviours whose node is
// active (itself and all its ancestors) and not being destroyed.
//
// A behaviour with nothing to do for a while puts its update or after-update
// hook to sleep (sleepHooks), from the hook itself or anywhere else, and
// wakes it when there is work again: a sleeping hook is skipped without a
// call, and the behaviour keeps its place in the attach order, so a hook
// woken before the pass reaches it runs in that same pass.
#include <string_view>

#include "core/Hashtable.hpp"
#include "engine/KeyEvent.hpp"
#include "engine/MessageTable.hpp"

namespace Engine {

class Node;
class Scene;

class Behaviour {
public:
    enum Callback : unsigned { kUpdate = 1u, kAfterUpdate = 2u, kKeys = 4u };

    explicit Behaviour(Node& node) : node_(&node) {}
    virtual ~Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    Node& node() const { return *node_; }
    bool hookAsleep(Callback hook) const { return (asleep_ & hook) != 0; }

    // Which per-frame hooks this behaviour wants; read once, when it is
    // attached.
    virtual unsigned callbacks() const { return 0; }
    virtual void onUpdate() {}
    virtual void onAfterUpdate() {}
    virtual void onPointerDown() {}
    virtual void onPointerHeld() {}
    virtual void onPointerUp() {}
    virtual void onPointerCancel() { onPointerUp(); }
    virtual void onKey(const KeyEvent& /*event*/) {}
    // UTF-8 as the system sent it (unchecked); valid for the call only.
    virtual void onText(std::string_view /*text*/) {}
    virtual void onEndOfLife() {}
    // The fields of a template instance, after the whole instance is built
    // (so references by child name resolve). Unknown keys are the class's
    // to ignore.
    virtual void onBind(const Hashtable& /*fields*/) {}
    virtual const MessageTable* messages() const { return nullptr; }
    // Asked (by Scene::quietUntil) only while one of this behaviour's
    // per-frame hooks is awake: false when those hooks would do nothing in
    // the next frames until something else happens first (input, a due
    // wait, another behaviour's change), so the frame loop may sleep. A
    // behaviour that cannot tell keeps the default: it needs every frame.
    virtual bool needsNextFrame() const { return true; }

protected:
    void sleepHooks(unsigned hooks) {
        if ((asleep_ & hooks) != hooks) setAsleep(asleep_ | hooks);
    }
    void wakeHooks(unsigned hooks) {
        if (asleep_ & hooks) setAsleep(asleep_ & ~hooks);
    }

private:
    friend class Scene;
    static constexpr unsigned kNoSlot = ~0u;
    void setAsleep(unsigned hooks);  // tells the scene (Scene.cpp)

    Node* node_;
    unsigned updateSlot_ = kNoSlot;
    unsigned afterUpdateSlot_ = kNoSlot;
    unsigned keySlot_ = kNoSlot;
    unsigned asleep_ = 0;
    bool endOfLifeDone_ = false;
};

}  // namespace Engine
