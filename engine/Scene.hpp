#pragma once
// The scene: owner of every node, and the frame loop that drives them.
//
// One frame (runFrame):
//   1. the clock moves on by the frame length;
//   2. queued pointer events, in order: a press goes to the top-most enabled
//      collider under the pointer (onPointerDown); a release goes to the
//      node the press began on, wherever the pointer is (onPointerUp; a
//      cancel as onPointerCancel); then the queued key events and typed
//      text, in the order they were typed, to every behaviour that listens
//      for keys (onKey, onText);
//   3. onPointerHeld to that node, when the press began in an earlier frame
//      and the pointer is still down;
//   4. onUpdate of every behaviour that asked for it, in attach order;
//   5. the waits that have fallen due;
//   6. onAfterUpdate, in attach order;
//   7. end of frame: end-of-life hooks of every node destroyed meanwhile
//      (children before parents), then their memory is freed.
// Behaviours attached during a pass join from the next pass on. Pointer and
// per-frame hooks reach only nodes that are active in the hierarchy and not
// being destroyed.
//
// "Top-most" for the pointer and for point queries: the highest sorting
// layer, then sorting order, of the node's renderer (a node without one
// counts as the default layer, order 0), then the nearer depth (smaller z),
// then the node made last.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Random.hpp"
#include "engine/BehaviourTypes.hpp"
#include "engine/Clock.hpp"
#include "engine/Node.hpp"
#include "engine/KeyEvent.hpp"
#include "engine/PointerEvent.hpp"
#include "engine/Template.hpp"
#include "engine/TextEvent.hpp"
#include "engine/WaitQueue.hpp"

namespace Engine {

class Backend;
class BoxCollider2D;
struct Services;
class Camera;
class Image;
class InputObserver;

class Scene {
public:
    // Makes the default camera node "Main Camera" at (0, 0, -10) showing
    // 4 engine units above and below the origin. A scene of a running game
    // is made by the Runtime with the game's services; a scene without them
    // (the display framework's own tests) serves everything but services().
    Scene();
    explicit Scene(const Services& services);
    // Destroys every node: end-of-life hooks run as at the end of a frame.
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& createNode(std::string_view name = "Node", Node* parent = nullptr);
    // Marks the node and its subtree for destruction at the end of the
    // frame (see Node). Asking again does nothing.
    void destroy(Node& node);
    // The first node made with that name that is not being destroyed.
    Node* find(std::string_view name) const;
    // Nodes whose memory is held, those being destroyed included.
    std::size_t nodeCount() const { return nodeCount_; }
    // Calls f(const Node&) for every node not being destroyed, in no
    // particular order (backends sort what they draw themselves). f must not
    // create or destroy nodes.
    template <class F>
    void forEachNode(F&& f) const {
        for (const auto& n : nodes_) {
            if (n && !n->destroyRequested_) f(static_cast<const Node&>(*n));
        }
    }

    void runFrame(double seconds);

    // After a frame: the game time before which the scene has nothing to do
    // unless something comes from outside (input, an answer, a window
    // event), so a frame loop with a real window may sleep until then.
    // At most time(): the next frame has work (the scene is not quiet);
    // infinity: nothing is due at all. Quiet only when all of these hold:
    // nothing changed since the frame before the last ended (changes() did
    // not move in the last frame nor since, so nothing new is drawn and
    // every behaviour made before the last frame has had its first pass); no pointer, key or text is queued; the pointer
    // is not held; nothing waits for the end of a frame; and every awake
    // per-frame hook belongs to a behaviour that says it does not need the
    // next frame (Behaviour::needsNextFrame). The earliest pending wait is
    // the answer then. Reads only: asking changes nothing.
    double quietUntil() const;

    const Clock& clock() const { return clock_; }
    double time() const { return clock_.time(); }
    double realTime() const { return clock_.realTime(); }
    double deltaTime() const { return clock_.deltaTime(); }
    void setTimeScale(double scale) { clock_.setTimeScale(scale); }

    // Runs callback once game time has moved on by seconds (step 5).
    WaitId wait(double seconds, std::function<void()> callback);
    bool cancelWait(WaitId id) { return waits_.cancel(id); }
    std::size_t pendingWaits() const { return waits_.pending(); }

    void queuePointer(PointerEvent event) { input_.push_back(event); }
    // Key and controller button events, delivered with the next frame after
    // the pointer's (step 2), to the behaviours that asked for keys.
    void queueKey(KeyEvent event) { keys_.push_back(event); }
    // Typed text (engine/TextEvent.hpp), delivered with the next frame's
    // keys after the first afterKeys of them (all queued so far when
    // omitted; clamped to those). A text too long for one event becomes
    // several, split between characters.
    void queueText(std::string_view text, std::size_t afterKeys = static_cast<std::size_t>(-1));
    // Keys queued for the next frame so far.
    std::size_t queuedKeys() const { return keys_.size(); }
    // Whether a behaviour takes typed text now (a name being entered): the
    // backend turns the system's text input on only then. Whoever asks for
    // it turns it off again when done.
    void wantTextInput(bool on) { textInput_ = on; }
    bool textInputWanted() const { return textInput_; }
    // Every key held is let go with the next frame (the focus went away:
    // its releases will not come).
    void releaseAllKeys();
    bool keyDown(Key key) const { return keyDown_[static_cast<std::size_t>(key)]; }
    // The controller's left stick, sideways: -1 (left) to 1, 0 at rest.
    float stickX() const { return stickX_; }
    void setStickX(float x) { stickX_ = x < -1 ? -1 : (x > 1 ? 1 : x); }
    // Sees each frame's input before it is delivered (step 2): the trace,
    // a recording. Observers are not owned; each leaves before it goes.
    void addInputObserver(InputObserver& observer) { inputObservers_.push_back(&observer); }
    void removeInputObserver(InputObserver& observer);
    Vec2 pointerScreenPosition() const { return pointer_; }
    Vec2 pointerWorldPosition() const { return screenToWorld(pointer_); }
    bool pointerIsDown() const { return pointerDown_; }

    // Screen size in pixels, as the backend reports it.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(Vec2 size);
    // The first camera made that is not being destroyed (null when none).
    Camera* mainCamera() const;
    Vec2 screenToWorld(Vec2 screen) const;

    // The top-most enabled collider containing the world point, or null.
    BoxCollider2D* overlapPoint(Vec2 world) const;

    // Named message to the behaviours of a node (see MessageTable). Returns
    // how many handlers ran; a node being destroyed receives nothing.
    int sendMessage(Node& node, std::string_view name, const Value* argument = nullptr);
    int sendMessage(Node& node, std::string_view name, const Value& argument) {
        return sendMessage(node, name, &argument);
    }

    // Sorting layers from back to front; "Default" until set.
    void setSortingLayers(std::vector<std::string> names);
    const std::vector<std::string>& sortingLayers() const { return sortingLayers_; }
    // Rank of a layer name; an unknown name ranks as "Default".
    int sortingLayerRank(std::string_view name) const;

    BehaviourTypes& behaviourTypes() { return behaviourTypes_; }
    TemplateLibrary& templates() { return templates_; }
    // A deep copy of a template; null (and a log line) for an unknown name.
    Node* instantiate(std::string_view templateName, Node* parent = nullptr);

    // The game's services. Asking a scene that was made without them is a
    // wiring fault of the program: it says so in one line and aborts.
    const Services& services() const;
    bool hasServices() const { return services_ != nullptr; }

    // The backend that shows this scene (the services' backend), or null.
    Backend* backend() const { return backend_; }
    // A picture made at run time, drawable from now on under that texture
    // name (see Backend::addTexture). False, with a log line, when the
    // picture is empty or no backend shows the scene.
    bool addTexture(std::string_view name, const Image& picture);

    // Moves on whenever something that decides what is drawn may have
    // changed: nodes made or destroyed, their placement, active flags and
    // parents, components added, the drawn components' setters (see Node
    // and ChangeMark), the sorting layers, the screen size. Never the same
    // value for two scenes, so a drawer that kept a frame's plan may reuse
    // it while the scene it planned reports the same count. (A line's
    // public width, colour, loop and blend fields are outside it: the
    // drawer compares those itself.)
    std::uint64_t changes() const { return changes_; }
    void noteChange() { ++changes_; }

    // The engine's own uniform random numbers (fixed seed: runs repeat).
    Tavolin::Core::Utils::Pcg32& random() { return random_; }

    // One T for the whole scene, made (as T(scene)) on first use and
    // destroyed with the scene, after its nodes: where the layers above the
    // engine keep what belongs to a scene as a whole (a pool of objects
    // used again).
    template <class T>
    T& shared() {
        static constexpr char kKey = 0;  // one address per T: the type's id
        for (const auto& [key, object] : shared_) {
            if (key == &kKey) return *static_cast<T*>(object.get());
        }
        auto made = std::make_shared<T>(*this);
        T& ref = *made;
        shared_.emplace_back(&kKey, std::move(made));
        return ref;
    }

private:
    friend class Node;
    friend class Behaviour;
    void registerBehaviour(Behaviour& b);
    void cameraAdded(Camera& camera) { cameras_.push_back(&camera); }
    void processInput();
    void deliverPointer(Node& node, void (Behaviour::*hook)());
    void runPass(std::vector<Behaviour*>& list, const std::vector<std::uint8_t>& asleep, void (Behaviour::*hook)());
    // The same with any call; keys have no sleeping list (null).
    template <class F>
    void runPass(std::vector<Behaviour*>& list, const std::vector<std::uint8_t>* asleepOrNull, F&& call);
    void flushDestroyed();
    bool endOfLifePostOrder(Node& node);
    void freeNode(std::unique_ptr<Node>& slot);
    void compact(std::vector<Behaviour*>& list, std::vector<std::uint8_t>* asleep, unsigned Behaviour::*slot);

    Clock clock_;
    WaitQueue waits_;
    std::vector<std::unique_ptr<Node>> nodes_;  // slot map; null slots are free
    std::vector<std::uint32_t> freeSlots_;
    std::size_t nodeCount_ = 0;
    std::uint64_t nextSerial_ = 1;
    // Every node marked for destruction since the last end of frame, in the
    // order marked: the end of the frame works through these alone.
    std::vector<Node*> doomed_;
    std::vector<Node*> dyingTops_;  // scratch of flushDestroyed

    // The per-frame hook lists, in attach order, each with a byte per entry
    // that says whether its hook sleeps: a pass reads the bytes and touches
    // only the behaviours that are awake.
    std::vector<Behaviour*> updates_;
    std::vector<std::uint8_t> updateAsleep_;
    std::vector<Behaviour*> afterUpdates_;
    std::vector<std::uint8_t> afterUpdateAsleep_;
    std::vector<Behaviour*> keyListeners_;
    std::vector<KeyEvent> keys_;
    std::vector<TextEvent> texts_;
    bool textInput_ = false;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown_{};
    float stickX_ = 0;
    // Entries of the hook lists nulled since they were last compacted.
    std::size_t listHoles_ = 0;
    std::vector<Camera*> cameras_;

    std::vector<PointerEvent> input_;
    std::vector<InputObserver*> inputObservers_;
    Vec2 pointer_{0, 0};
    bool pointerDown_ = false;
    Handle<Node> pressed_;
    std::int64_t pressFrame_ = -1;
    Vec2 screenSize_{480, 800};

    std::vector<std::string> sortingLayers_{"Default"};
    BehaviourTypes behaviourTypes_;
    TemplateLibrary templates_;
    Tavolin::Core::Utils::Pcg32 random_{1};
    const Services* services_ = nullptr;
    Backend* backend_ = nullptr;
    std::uint64_t changes_;  // see changes(); the nodes' components hold its address
    // changes_ at the end of the frame before the last, and of the last
    // (see quietUntil): a change between frames counts as the next frame's.
    std::uint64_t changesBeforeFrame_ = 0;
    std::uint64_t changesAfterFrame_ = 0;
    std::vector<std::pair<const void*, std::shared_ptr<void>>> shared_;
};

}  // namespace Engine
