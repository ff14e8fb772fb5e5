#include "engine/Scene.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

#include "core/Log.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/InputObserver.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/Services.hpp"
#include "engine/backend/Backend.hpp"
#include "engine/services/Image.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

namespace {

// Hooks that create ever more doomed nodes must not keep a frame from
// ending: after this many rounds the rest is freed without further hooks.
constexpr int kMaxEndOfLifeRounds = 64;

// Each scene counts its changes from a start of its own, far from every
// other scene's: a drawer that kept a plan of one scene never takes a new
// scene (at the same address, say) for the same, unchanged one.
std::uint64_t firstChangeCount() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(std::uint64_t{1} << 40, std::memory_order_relaxed);
}

}  // namespace

Scene::Scene() : changes_(firstChangeCount()) {
    nodes_.reserve(64);
    input_.reserve(16);
    keys_.reserve(16);
    texts_.reserve(8);
    Node& cameraNode = createNode("Main Camera");
    cameraNode.setLocalPosition({0, 0, -10});
    cameraNode.addCamera();
}

Scene::Scene(const Services& services) : Scene() {
    services_ = &services;
    backend_ = &services.backend;
}

const Services& Scene::services() const {
    if (!services_) {
        // A behaviour that needs the game's services was made in a scene
        // that has none: no substitute would be right, so stop here.
        Tavolin::Core::Utils::Log::error("Scene: a behaviour asked for the game's services, but this scene was made without them");
        std::abort();
    }
    return *services_;
}

Scene::~Scene() {
    for (int round = 0; round < kMaxEndOfLifeRounds && nodeCount_ > 0; ++round) {
        for (auto& n : nodes_) {
            if (n && !n->destroyRequested_) destroy(*n);
        }
        flushDestroyed();
    }
    // Whatever end-of-life hooks still made is freed without hooks.
    for (auto& n : nodes_) {
        if (n) n->markDestroyed();
    }
    for (auto& n : nodes_) {
        if (n) freeNode(n);
    }
}

Node& Scene::createNode(std::string_view name, Node* parent) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    // The constructor is private to the scene; the pointer is owned at once.
    nodes_[slot].reset(new Node(*this, name, nextSerial_++, slot));
    ++nodeCount_;
    noteChange();
    Node& n = *nodes_[slot];
    if (parent) {
        n.parent_ = parent;
        parent->children_.push_back(&n);
        if (parent->destroyRequested_) n.markDestroyed();
    }
    return n;
}

void Scene::destroy(Node& node) {
    if (node.destroyRequested_) return;
    noteChange();
    node.markDestroyed();
    for (Node* c : node.children_) destroy(*c);
}

Node* Scene::find(std::string_view name) const {
    Node* best = nullptr;
    for (const auto& n : nodes_) {
        if (!n || n->destroyRequested_ || n->name_ != name) continue;
        if (!best || n->serial_ < best->serial_) best = n.get();
    }
    return best;
}

void Scene::registerBehaviour(Behaviour& b) {
    const unsigned wants = b.callbacks();
    if (wants & Behaviour::kUpdate) {
        b.updateSlot_ = static_cast<unsigned>(updates_.size());
        updates_.push_back(&b);
        updateAsleep_.push_back((b.asleep_ & Behaviour::kUpdate) != 0);
    }
    if (wants & Behaviour::kAfterUpdate) {
        b.afterUpdateSlot_ = static_cast<unsigned>(afterUpdates_.size());
        afterUpdates_.push_back(&b);
        afterUpdateAsleep_.push_back((b.asleep_ & Behaviour::kAfterUpdate) != 0);
    }
    if (wants & Behaviour::kKeys) {
        b.keySlot_ = static_cast<unsigned>(keyListeners_.size());
        keyListeners_.push_back(&b);
    }
}

WaitId Scene::wait(double seconds, std::function<void()> callback) {
    return waits_.add(time() + seconds, std::move(callback));
}

void Scene::setScreenSize(Vec2 size) {
    if (!(size.x > 0) || !(size.y > 0)) {
        Log::warning("Scene: screen size " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                     " refused");
        return;
    }
    if (size == screenSize_) return;
    screenSize_ = size;
    noteChange();
}

Camera* Scene::mainCamera() const {
    for (Camera* c : cameras_) {
        if (!c->node().destroyRequested_) return c;
    }
    return nullptr;
}

Vec2 Scene::screenToWorld(Vec2 screen) const {
    if (const Camera* c = mainCamera()) return c->screenToWorld(screen, screenSize_);
    // Without a camera, the default view: 4 units above and below the origin.
    const float aspect = screenSize_.x / screenSize_.y;
    return {(screen.x / screenSize_.x * 2 - 1) * 4 * aspect, (1 - screen.y / screenSize_.y * 2) * 4};
}

bool Scene::addTexture(std::string_view name, const Image& picture) {
    if (picture.empty() || name.empty()) {
        Log::warning("Scene: an empty picture or name for the texture \"" + std::string(name) + "\" is ignored");
        return false;
    }
    if (!backend_) {
        Log::warning("Scene: no backend shows the scene; the picture \"" + std::string(name) + "\" is not drawn");
        return false;
    }
    backend_->addTexture(name, picture);
    return true;
}

int Scene::sortingLayerRank(std::string_view name) const {
    int fallback = 0;
    for (std::size_t i = 0; i < sortingLayers_.size(); ++i) {
        if (sortingLayers_[i] == name) return static_cast<int>(i);
        if (sortingLayers_[i] == "Default") fallback = static_cast<int>(i);
    }
    return fallback;
}

void Scene::setSortingLayers(std::vector<std::string> names) {
    if (names.empty()) names.emplace_back("Default");
    sortingLayers_ = std::move(names);
    noteChange();
}

BoxCollider2D* Scene::overlapPoint(Vec2 world) const {
    BoxCollider2D* best = nullptr;
    std::tuple<int, int, float, std::uint64_t> bestKey{};
    for (const auto& n : nodes_) {
        if (!n || n->destroyRequested_ || !n->collider_ || !n->collider_->enabled()) continue;
        if (!n->activeInHierarchy() || !n->collider_->containsWorldPoint(world)) continue;
        const SpriteRenderer* r = n->renderer_.get();
        const std::tuple<int, int, float, std::uint64_t> key{r ? sortingLayerRank(r->sortingLayerName()) : 0,
                                                              r ? r->sortingOrder() : 0,
                                                              -n->worldPosition().z, n->serial_};
        if (!best || key > bestKey) {
            best = n->collider_.get();
            bestKey = key;
        }
    }
    return best;
}

int Scene::sendMessage(Node& node, std::string_view name, const Value* argument) {
    int ran = 0;
    // Index loop: a handler may attach behaviours to this node.
    for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
        if (node.destroyRequested_) break;
        Behaviour& b = *node.behaviours_[i];
        const MessageTable* table = b.messages();
        const MessageEntry* entry = table ? table->find(name) : nullptr;
        if (!entry) continue;
        entry->call(b, argument);
        ++ran;
    }
    return ran;
}

Node* Scene::instantiate(std::string_view templateName, Node* parent) {
    const TemplateNode* t = templates_.find(templateName);
    if (!t) {
        Log::error("Scene: no template \"" + std::string(templateName) + "\"");
        return nullptr;
    }
    return &TemplateLibrary::instantiate(*this, *t, parent);
}

// --- the frame ----------------------------------------------------------------

void Scene::runFrame(double seconds) {
    changesBeforeFrame_ = changesAfterFrame_;
    clock_.advance(seconds);
    processInput();
    if (pointerDown_ && pressFrame_ < clock_.frameCount()) {
        if (Node* n = pressed_.get()) deliverPointer(*n, &Behaviour::onPointerHeld);
    }
    runPass(updates_, updateAsleep_, &Behaviour::onUpdate);
    waits_.runDue(time());
    runPass(afterUpdates_, afterUpdateAsleep_, &Behaviour::onAfterUpdate);
    flushDestroyed();
    // Holes cost a pass one test each: the lists are compacted only once
    // they hold enough of them (amortised, a removal costs its own entry).
    if (listHoles_ > 0 && listHoles_ * 4 >= updates_.size() + afterUpdates_.size() + keyListeners_.size()) {
        compact(updates_, &updateAsleep_, &Behaviour::updateSlot_);
        compact(afterUpdates_, &afterUpdateAsleep_, &Behaviour::afterUpdateSlot_);
        compact(keyListeners_, nullptr, &Behaviour::keySlot_);
        listHoles_ = 0;
    }
    changesAfterFrame_ = changes_;
}

double Scene::quietUntil() const {
    const double now = time();
    // The cheap tests first: in play most frames fail the first one.
    if (changes_ != changesBeforeFrame_ || clock_.frameCount() == 0) return now;
    if (!input_.empty() || !keys_.empty() || !texts_.empty() || pointerDown_ || !doomed_.empty()) return now;
    const auto anyAwakeNeedsFrame = [](const std::vector<Behaviour*>& list, const std::vector<std::uint8_t>& asleep) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (asleep[i]) {
                const void* awake = std::memchr(asleep.data() + i, 0, n - i);
                if (!awake) return false;
                i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(awake) - asleep.data());
            }
            const Behaviour* b = list[i];
            if (!b) continue;
            // A hook the pass would skip does no work either.
            const Node& node = b->node();
            if (node.destroyRequested_ || !node.activeInHierarchy()) continue;
            if (b->needsNextFrame()) return true;
        }
        return false;
    };
    if (anyAwakeNeedsFrame(updates_, updateAsleep_) || anyAwakeNeedsFrame(afterUpdates_, afterUpdateAsleep_)) {
        return now;
    }
    return waits_.nextDue();
}

void Scene::removeInputObserver(InputObserver& observer) {
    inputObservers_.erase(std::remove(inputObservers_.begin(), inputObservers_.end(), &observer),
                          inputObservers_.end());
}

void Scene::processInput() {
    for (InputObserver* o : inputObservers_) {
        o->frameInput(clock_.frameCount(), input_, keys_, stickX_);
        if (!texts_.empty()) o->frameText(clock_.frameCount(), texts_);
    }
    for (std::size_t i = 0; i < input_.size(); ++i) {
        const PointerEvent e = input_[i];
        pointer_ = e.screen;
        switch (e.kind) {
            case PointerEvent::Kind::Move: break;
            case PointerEvent::Kind::Press: {
                // One pointer: a press without a release first ends the old one.
                if (Node* old = pressed_.get(); old && pointerDown_) deliverPointer(*old, &Behaviour::onPointerUp);
                pressed_.reset();
                pointerDown_ = true;
                pressFrame_ = clock_.frameCount();
                if (BoxCollider2D* c = overlapPoint(screenToWorld(e.screen))) {
                    pressed_ = &c->node();
                    deliverPointer(c->node(), &Behaviour::onPointerDown);
                }
                break;
            }
            case PointerEvent::Kind::Release:
            case PointerEvent::Kind::Cancel: {
                pointerDown_ = false;
                Node* n = pressed_.get();
                pressed_.reset();
                if (n) {
                    deliverPointer(*n, e.kind == PointerEvent::Kind::Cancel ? &Behaviour::onPointerCancel
                                                                              : &Behaviour::onPointerUp);
                }
                break;
            }
        }
    }
    input_.clear();
    // Keys after the pointer, each to every listener in attach order; the
    // held state is updated before the listeners see the event. Typed text
    // goes between them where it was typed (texts_ is in that order).
    std::size_t t = 0;
    const auto textsUpTo = [this, &t](std::size_t keysDone) {
        for (; t < texts_.size() && texts_[t].afterKeys <= keysDone; ++t) {
            const TextEvent e = texts_[t];
            runPass(keyListeners_, nullptr, [&e](Behaviour& b) { b.onText(e.text()); });
        }
    };
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        textsUpTo(i);
        const KeyEvent e = keys_[i];
        keyDown_[static_cast<std::size_t>(e.key)] = e.kind == KeyEvent::Kind::Press;
        runPass(keyListeners_, nullptr, [&e](Behaviour& b) { b.onKey(e); });
    }
    textsUpTo(static_cast<std::size_t>(-1));
    keys_.clear();
    texts_.clear();
}

void Scene::queueText(std::string_view text, std::size_t afterKeys) {
    const auto after = static_cast<std::uint32_t>(std::min(afterKeys, keys_.size()));
    // Kept in delivery order: a text for an earlier place goes before the
    // later ones (a backend that queues all its keys first, then its texts).
    auto at = texts_.end();
    while (at != texts_.begin() && (at - 1)->afterKeys > after) --at;
    while (!text.empty()) {
        TextEvent e;
        const std::size_t n = TextEvent::headLength(text);
        std::copy_n(text.data(), n, e.bytes.data());
        e.size = static_cast<std::uint8_t>(n);
        e.afterKeys = after;
        at = texts_.insert(at, e) + 1;
        text.remove_prefix(n);
    }
}

void Scene::releaseAllKeys() {
    for (std::size_t k = 0; k < keyDown_.size(); ++k) {
        if (keyDown_[k]) keys_.push_back({KeyEvent::Kind::Release, static_cast<Key>(k), false});
    }
    stickX_ = 0;
}

void Scene::deliverPointer(Node& node, void (Behaviour::*hook)()) {
    for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
        if (node.destroyRequested_ || !node.activeInHierarchy()) return;
        (node.behaviours_[i].get()->*hook)();
    }
}

void Scene::runPass(std::vector<Behaviour*>& list, const std::vector<std::uint8_t>& asleep,
                    void (Behaviour::*hook)()) {
    runPass(list, &asleep, [hook](Behaviour& b) { (b.*hook)(); });
}

template <class F>
void Scene::runPass(std::vector<Behaviour*>& list, const std::vector<std::uint8_t>* asleepOrNull, F&& call) {
    // Up to the size at the start: behaviours attached meanwhile join next
    // frame. Entries are only nulled at the end of the frame, so every
    // pointer read here is alive. A freed entry reads as asleep.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (asleepOrNull && (*asleepOrNull)[i]) {
            // To the next one awake, many at a time.
            const std::vector<std::uint8_t>& asleep = *asleepOrNull;
            const void* awake = std::memchr(asleep.data() + i, 0, n - i);
            if (!awake) break;
            i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(awake) - asleep.data());
        }
        Behaviour* b = list[i];
        if (!b) continue;
        const Node& node = b->node();
        if (node.destroyRequested_ || !node.activeInHierarchy()) continue;
        call(*b);
    }
}

bool Scene::endOfLifePostOrder(Node& node) {
    bool ran = false;
    // Index loops: hooks may add or move nodes and behaviours.
    for (std::size_t i = 0; i < node.children_.size(); ++i) ran |= endOfLifePostOrder(*node.children_[i]);
    for (std::size_t i = 0; i < node.behaviours_.size(); ++i) {
        Behaviour& b = *node.behaviours_[i];
        if (b.endOfLifeDone_) continue;
        b.endOfLifeDone_ = true;
        b.onEndOfLife();
        ran = true;
    }
    return ran;
}

void Scene::flushDestroyed() {
    if (doomed_.empty()) return;
    for (int round = 0;; ++round) {
        // Whatever hangs under a doomed node is doomed too, even when it
        // was moved there after the destroy. By index: marking appends.
        for (std::size_t i = 0; i < doomed_.size(); ++i) {
            for (Node* c : doomed_[i]->children_) c->markDestroyed();
        }
        if (round == kMaxEndOfLifeRounds) {
            Log::error("Scene: end-of-life hooks keep destroying nodes; the rest is freed without hooks");
            break;
        }
        dyingTops_.clear();
        for (Node* n : doomed_) {
            if (!n->parent_ || !n->parent_->destroyRequested_) dyingTops_.push_back(n);
        }
        bool ran = false;
        for (std::size_t i = 0; i < dyingTops_.size(); ++i) ran |= endOfLifePostOrder(*dyingTops_[i]);
        if (!ran) break;
    }
    // Freeing may run destructors that doom further nodes: those wait for
    // the next end of frame, hooks and all.
    const std::size_t freeing = doomed_.size();
    for (std::size_t i = 0; i < freeing; ++i) {
        Node* n = doomed_[i];
        if (n->parent_ && !n->parent_->destroyRequested_) n->detachFromParent();
    }
    for (std::size_t i = 0; i < freeing; ++i) freeNode(nodes_[doomed_[i]->slot_]);
    doomed_.erase(doomed_.begin(), doomed_.begin() + static_cast<std::ptrdiff_t>(freeing));
}

void Scene::freeNode(std::unique_ptr<Node>& slot) {
    Node& n = *slot;
    for (const auto& b : n.behaviours_) {
        if (b->updateSlot_ != Behaviour::kNoSlot) {
            updates_[b->updateSlot_] = nullptr;
            updateAsleep_[b->updateSlot_] = 1;
        }
        if (b->afterUpdateSlot_ != Behaviour::kNoSlot) {
            afterUpdates_[b->afterUpdateSlot_] = nullptr;
            afterUpdateAsleep_[b->afterUpdateSlot_] = 1;
        }
        if (b->keySlot_ != Behaviour::kNoSlot) keyListeners_[b->keySlot_] = nullptr;
        listHoles_ += (b->updateSlot_ != Behaviour::kNoSlot) + (b->afterUpdateSlot_ != Behaviour::kNoSlot) +
                      (b->keySlot_ != Behaviour::kNoSlot);
    }
    if (n.camera_) cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), n.camera_.get()), cameras_.end());
    freeSlots_.push_back(n.slot_);
    --nodeCount_;
    slot.reset();
}

void Scene::compact(std::vector<Behaviour*>& list, std::vector<std::uint8_t>* asleep, unsigned Behaviour::*slot) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        b->*slot = static_cast<unsigned>(out);
        if (asleep) (*asleep)[out] = (*asleep)[i];
        list[out++] = b;
    }
    list.resize(out);
    if (asleep) asleep->resize(out);
}

void Behaviour::setAsleep(unsigned hooks) {
    asleep_ = hooks;
    Scene& scene = node_->scene();
    if (updateSlot_ != kNoSlot) scene.updateAsleep_[updateSlot_] = (hooks & kUpdate) != 0;
    if (afterUpdateSlot_ != kNoSlot) scene.afterUpdateAsleep_[afterUpdateSlot_] = (hooks & kAfterUpdate) != 0;
}

}  // namespace Engine
