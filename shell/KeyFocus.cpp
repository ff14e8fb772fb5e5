/*
 * Turns key, controller and stick input into focus moves and pointer-style presses on the buttons
 * that KeyButtons::bind looked up by name. onKey either moves the focus or starts a press, and
 * release ends that press later, so the caller must pass release events on as well. update runs
 * once a frame and hands the focused button to placeRing, which keeps a single ring node and moves
 * it from button to button. Buttons and ring are held through handles and tested before use,
 * because a handler or a page's disposal can remove them in between.
 */
#include "shell/KeyFocus.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

using Engine::Key;
using Engine::KeyEvent;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Utils::Log;
namespace Para = Tavolin::Core::Display::Para;

namespace {

// The ring's pictures (art/ButtonArt.hpp: the focus rings).
constexpr std::string_view kRingWide = "button_focus_wide";
constexpr std::string_view kRingRound = "button_focus_round";

SimpleButton* buttonNamed(const Engine::Node& owner, const std::string& name, std::string_view ownerName,
                          std::string_view key) {
    // An empty name counts as no button and is not logged; a name that finds no button is.
    if (name.empty()) return nullptr;
    Engine::Node* n = owner.findDescendant(name);
    SimpleButton* b = n ? n->behaviour<SimpleButton>() : nullptr;
    if (!b) {
        Log::error(std::string(ownerName) + ": \"" + std::string(key) + "\" names \"" + name +
                   "\", which is no button of it; the keys leave it out");
    }
    return b;
}

// -1, 0 or +1: where a key moves the focus.
int stepOf(const KeyEvent& e, bool shift) {
    switch (e.key) {
        case Key::Up:
        case Key::Left:
        case Key::PadUp:
        case Key::PadLeft:
        case Key::PadShoulderLeft: return -1;
        case Key::Down:
        case Key::Right:
        case Key::PadDown:
        case Key::PadRight:
        case Key::PadShoulderRight: return 1;
        case Key::Tab: return shift ? -1 : 1;
        default: return 0;
    }
}

bool isPressKey(Key k) { return k == Key::Enter || k == Key::Space || k == Key::PadA; }
bool isBackKey(Key k) { return k == Key::Escape || k == Key::PadB; }

}  // namespace

// --- KeyButtons -------------------------------------------------------------------

void KeyButtons::bind(const Hashtable& fields, const Engine::Node& owner, std::string_view ownerName) {
    std::vector<std::string> names;
    Para::readList(fields, ownerName, "keyFocus", names, Para::textOf);
    order.clear();
    for (const std::string& name : names) {
        if (SimpleButton* b = buttonNamed(owner, name, ownerName, "keyFocus")) order.emplace_back(b);
    }
    std::string name;
    if (Para::read(&fields, ownerName, "keyBack", name)) back = buttonNamed(owner, name, ownerName, "keyBack");
    if (Para::read(&fields, ownerName, "keySound", name)) sound = buttonNamed(owner, name, ownerName, "keySound");
    focused = 0;
}

bool KeyButtons::focusable(const SimpleButton* button) {
    // Null and deleted are tested before node() is called on the button.
    if (!button || button->deleted()) return false;
    const Engine::Node& n = button->node();
    return !n.destroyRequested() && n.activeInHierarchy();
}

SimpleButton* KeyButtons::current() {
    const std::size_t n = order.size();
    // An index past the end goes back to the first button. The search begins with the focused
    // button itself: with three buttons and focus on an inactive 2, it tries 2, 0, 1. An empty
    // list skips the loop, so there is no remainder by zero.
    if (focused >= n) focused = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (focused + k) % n;
        if (SimpleButton* b = order[i].get(); focusable(b)) {
            focused = i;
            return b;
        }
    }
    return nullptr;
}

void KeyButtons::step(int direction) {
    const std::size_t n = order.size();
    // current() first moves the focus onto a button that can take it, so the step is counted from
    // the button the ring shows.
    if (n == 0 || !current()) return;
    for (std::size_t k = 1; k <= n; ++k) {
        // Adding n before subtracting keeps the unsigned index from going below zero: of 4
        // buttons, back from 0 is (0 + 4 - 1) % 4 = 3. k runs up to n, so a lone focusable button
        // is found again and keeps the focus.
        const std::size_t i = direction >= 0 ? (focused + k) % n : (focused + n - k) % n;
        if (focusable(order[i].get())) {
            focused = i;
            return;
        }
    }
}

// --- KeyFocus ---------------------------------------------------------------------

bool KeyFocus::click(SimpleButton* button) {
    if (!KeyButtons::focusable(button) || !button->mouseEnabled()) return false;
    button->onPointerDown();
    // The press may have taken the button down (a handler on "mousedown").
    if (KeyButtons::focusable(button)) button->onPointerUp();
    return true;
}

bool KeyFocus::press(SimpleButton* button, Key key) {
    // One button is held at a time; a second press key is refused until the first is released.
    if (held_.get() || !KeyButtons::focusable(button) || !button->mouseEnabled()) return false;
    held_ = button;
    heldKey_ = key;
    button->onPointerDown();
    return true;
}

bool KeyFocus::release(const KeyEvent& e) {
    if (e.kind != KeyEvent::Kind::Release || e.key != heldKey_) return false;
    const Handle<SimpleButton> held = held_;
    // Cleared before onPointerUp, so a press started by a handler of that release is not wiped out
    // afterwards.
    held_.reset();
    SimpleButton* button = held.get();
    // heldKey_ keeps its value after a release, so the same key can get this far with nothing
    // held; the event is then not used.
    if (!button) return false;
    // As the pointer's release: to the button the press began on, wherever
    // the keys have gone since, unless the button itself has gone.
    if (!button->deleted() && !button->node().destroyRequested()) button->onPointerUp();
    return true;
}

bool KeyFocus::onKey(const KeyEvent& e, KeyButtons* target) {
    if (e.kind != KeyEvent::Kind::Press || !target) return false;
    const bool wasShown = shown_;
    const int direction = stepOf(e, scene_->keyDown(Key::Shift));
    if (direction != 0) {
        if (!target->any()) return false;
        shown_ = true;
        if (wasShown) target->step(direction);
        return true;
    }
    // Tested after the direction keys: a held arrow keeps stepping, while a held Enter or Escape
    // does not press again.
    if (e.repeat) return false;
    if (isPressKey(e.key)) {
        SimpleButton* focused = target->current();
        if (!focused) return false;
        shown_ = true;
        // The key counts as used even if the button is not pressed, because the target is not
        // pressable yet or the button takes no pointer.
        if (target->pressable) press(focused, e.key);
        return true;
    }
    if (isBackKey(e.key)) {
        SimpleButton* back = target->back.get();
        if (!KeyButtons::focusable(back)) return false;
        // The back button works without any focusable button in the order, but then there is
        // nothing to put the ring on.
        if (target->any()) shown_ = true;
        if (target->pressable) press(back, e.key);
        return true;
    }
    return false;
}

void KeyFocus::update(KeyButtons* target) {
    if (scene_->pointerIsDown()) shown_ = false;
    const float x = scene_->stickX();
    int side = stickSide_;
    // The gap between the limits makes one push count once: 0.7 sets side 1, a drop to 0.4 keeps
    // it, and only below 0.3 does it return to 0. Going straight from 0.7 to -0.7 counts as a new
    // push.
    if (x >= STICK_ON) {
        side = 1;
    } else if (x <= -STICK_ON) {
        side = -1;
    } else if (std::fabs(x) < STICK_OFF) {
        side = 0;
    }
    if (side != 0 && side != stickSide_ && target && target->any()) {
        if (shown_) target->step(side);
        shown_ = true;
    }
    // Stored even when nobody holds the keys, so a stick already pushed does not act on the next
    // holder.
    stickSide_ = side;
    placeRing(shown_ && target ? target->current() : nullptr);
}

bool KeyFocus::ringShown() const { return ringButton() != nullptr; }

SimpleButton* KeyFocus::ringButton() const {
    Engine::Node* ring = ring_.get();
    return ring && ring->activeSelf() ? ringOn_.get() : nullptr;
}

Engine::Node* KeyFocus::ringNode() const { return ring_.get(); }

void KeyFocus::placeRing(SimpleButton* on) {
    Engine::Node* ring = ring_.get();
    // The usual frame ends here, with at most a change of visibility. If the ring node is gone
    // while a button still needs it, the code goes on and makes a new one.
    if (on == ringOn_.get() && (ring || !on)) {
        if (ring && ring->activeSelf() != (on != nullptr)) ring->setActive(on != nullptr);
        return;
    }
    ringOn_ = on;
    if (!on) {
        if (ring) ring->setActive(false);
        return;
    }
    if (!ring) {
        ring = scene_->instantiate(RING_TEMPLATE);
        if (!ring || !ring->renderer()) {
            if (!ringMissingSaid_) {
                ringMissingSaid_ = true;
                Log::error("KeyFocus: the scene has no \"" + std::string(RING_TEMPLATE) +
                           "\" template with a sprite; the focus is not shown");
            }
            if (ring) scene_->destroy(*ring);
            // Forgetting the button makes the next update try again; the flag above keeps the log
            // to one line.
            ringOn_.reset();
            return;
        }
        ring_ = ring;
    }
    Engine::Node& button = on->node();
    ring->setParent(&button);
    const Engine::BoxCollider2D* box = button.collider();
    const Engine::Vec2 size = box ? box->size() : Engine::Vec2{1, 1};
    const Engine::Vec2 offset = box ? box->offset() : Engine::Vec2{0, 0};
    // Set after setParent, since these values are relative to the button.
    ring->setLocalPosition({offset.x, offset.y, 0});
    ring->setLocalRotation(0);
    ring->setLocalScale({1, 1, 1});
    Engine::SpriteRenderer& picture = *ring->renderer();
    // The height test avoids a division by zero. A 2 by 1 collider has ratio 2 and gets the wide
    // ring; 1.5 by 1 gets the round one.
    picture.setTexture(size.y > 0 && size.x / size.y > WIDE_ASPECT ? kRingWide : kRingRound);
    // The padding goes on both sides, so 2 by 1 becomes 2.24 by 1.24.
    picture.setSize({size.x + 2 * RING_PAD, size.y + 2 * RING_PAD});
    // Just above the button's own picture, in its layer.
    const Tavolin::Core::Display::DisplayObject* face = on->buttonDisplay();
    const Engine::SpriteRenderer* faceRenderer = face ? face->node().renderer() : button.renderer();
    if (faceRenderer) {
        picture.setSortingLayerName(faceRenderer->sortingLayerName());
        picture.setSortingOrder(faceRenderer->sortingOrder() + 1);
    }
    ring->setActive(true);
}
