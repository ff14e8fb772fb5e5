#pragma once
// Keyboard and game-controller use of the pages and windows: a focus ring
// that moves between the buttons of whoever holds the keys, a key that
// presses the focused button as the pointer would, and a key that goes back.
//
// Who holds the keys (the stage decides, see Stage::onKey): the last window
// added to the current page that takes keys (a pop-up over the pause
// window, say), else the page itself once it is shown and no slide runs.
// Pages and windows name their buttons in their scene templates:
//   "keyFocus": ["PlayButton", ...]  the buttons the ring moves through, in
//                                     order; the first is focused first;
//   "keyBack":  "MenuButton"         the button Escape (controller B) presses;
//   "keySound": "SoundBtn"           pages: the button M presses.
// Each name is a child node of the page or window carrying a button; a
// name that is not is logged when the template is bound and left out.
//
// The keys (KeyFocus::onKey):
// - Up / Left / Shift+Tab and the controller's d-pad up / left (and its
//   left shoulder) go to the previous button, Down / Right / Tab, d-pad
//   down / right (right shoulder) to the next, wrapping at both ends; the
//   controller's stick pushed sideways does the same once per push. A
//   button that is not active in the display tree is passed over.
// - Enter, Space or the controller's A press the focused button when the
//   key goes down and release it when that key comes up: exactly what a
//   pointer press and release on it do (its down look and nudge, its block,
//   its "mouseup", and so the page's own handler and sound). Escape or B do
//   the same with the back button. A button that the pointer could not
//   press now (its collider off: blocked after a release, or switched off
//   by its page) takes no key press either, and a window takes none while
//   it is still sliding in (its handlers are not on yet).
// - The first key used while the ring is hidden shows it on the focused
//   button without moving it; a press or back key also acts.
//
// The ring shows only once a key or controller button was used and goes
// again when the pointer is pressed. It is a copy of the "FocusRing"
// template made a child node of the focused button, sized to the button's
// collider, drawn just above the button's picture, so it follows the
// button's nudge, its window's animations and its page's disposal.
//
// No per-frame allocation: the ring is re-placed only when its button
// changes; the scan for the key holder walks the page's children.
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "engine/KeyEvent.hpp"

namespace Engine {
class Node;
class Scene;
}  // namespace Engine
namespace Tavolin::Core::Display {
class SimpleButton;
}

// The buttons a page or a window offers to the keys.
struct KeyButtons {
    std::vector<Handle<Tavolin::Core::Display::SimpleButton>> order;
    Handle<Tavolin::Core::Display::SimpleButton> back;
    Handle<Tavolin::Core::Display::SimpleButton> sound;
    // Index into order of the focused button.
    std::size_t focused = 0;
    // False while key presses must not reach the buttons yet (a window
    // still sliding in); the ring may show and move all the same.
    bool pressable = true;

    // Reads "keyFocus", "keyBack" and "keySound" from template fields;
    // names are looked up below owner. Absent fields leave nothing.
    void bind(const Hashtable& fields, const Engine::Node& owner, std::string_view ownerName);
    // The focused button, or the next one that can be focused after it
    // (focused follows); null when none can.
    Tavolin::Core::Display::SimpleButton* current();
    // Focus moves to the next (+1) or previous (-1) button that can be
    // focused, wrapping.
    void step(int direction);
    bool any() { return current() != nullptr; }

    // A button that is there, on the display tree and active.
    static bool focusable(const Tavolin::Core::Display::SimpleButton* button);
};

class KeyFocus {
public:
    static constexpr std::string_view RING_TEMPLATE = "FocusRing";
    // The ring's picture for faces wider than this (width / height) is the
    // wide one, else the round one.
    static constexpr float WIDE_ASPECT = 1.6f;
    // Extra size of the ring around the button's collider, engine units a
    // side (the art's padding around the face).
    static constexpr float RING_PAD = 0.12f;
    // The stick counts as pushed past STICK_ON and as back at rest below
    // STICK_OFF.
    static constexpr float STICK_ON = 0.6f;
    static constexpr float STICK_OFF = 0.3f;

    explicit KeyFocus(Engine::Scene& scene) : scene_(&scene) {}
    KeyFocus(const KeyFocus&) = delete;
    KeyFocus& operator=(const KeyFocus&) = delete;

    // The release of the key that holds a button down: the button is
    // released (as the pointer would release it, whoever holds the keys
    // now). True when the event was that release.
    bool release(const Engine::KeyEvent& e);
    // A key for target's buttons (null: nobody holds the keys). True when
    // the key was used.
    bool onKey(const Engine::KeyEvent& e, KeyButtons* target);
    // Pressed and released at once, as a pointer tap within one frame;
    // nothing when the pointer could not press it now. True when pressed.
    static bool click(Tavolin::Core::Display::SimpleButton* button);
    // Once a frame, with whoever holds the keys: a pointer press hides the
    // ring, the stick moves it, and the ring follows the focused button.
    void update(KeyButtons* target);

    bool ringShown() const;
    // The button the ring is on (null while hidden).
    Tavolin::Core::Display::SimpleButton* ringButton() const;
    // The ring's node (null before it was first needed or after its button
    // went).
    Engine::Node* ringNode() const;

private:
    bool press(Tavolin::Core::Display::SimpleButton* button, Engine::Key key);
    void placeRing(Tavolin::Core::Display::SimpleButton* on);

    Engine::Scene* scene_;
    // A key or controller button was used since the pointer last was.
    bool shown_ = false;
    Handle<Tavolin::Core::Display::SimpleButton> held_;
    Engine::Key heldKey_ = Engine::Key::Enter;
    Handle<Engine::Node> ring_;
    Handle<Tavolin::Core::Display::SimpleButton> ringOn_;
    int stickSide_ = 0;
    bool ringMissingSaid_ = false;
};
