#pragma once
// Keys and game-controller buttons as the scene receives them from a
// backend. Keyboard keys and controller buttons stay apart (a game may be
// played by either alone), but share one event: a key goes down, maybe
// repeats while held, and goes up.
//
// Only the keys the game has a use for are named; a backend drops the rest.
// The controller's left stick is not a key: the scene keeps its horizontal
// position (stickX, -1 to 1, 0 inside the dead zone).
#include <cstdint>

namespace Engine {

enum class Key : std::uint8_t {
    // Keyboard.
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Escape,
    Tab,
    Backspace,
    Shift,
    P,
    M,
    S,
    F11,
    // Controller buttons (SDL's game controller layout: A at the bottom, B
    // to the right, X to the left, Y at the top).
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    PadShoulderLeft,
    PadShoulderRight,
    Count
};

constexpr bool isPadKey(Key k) { return k >= Key::PadA && k < Key::Count; }

struct KeyEvent {
    enum class Kind : std::uint8_t { Press, Release };
    Kind kind = Kind::Press;
    Key key = Key::Enter;
    // A press the system repeats while the key is held (keyboard only).
    bool repeat = false;
};

}  // namespace Engine
