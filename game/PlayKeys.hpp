#pragma once
// The play keys of the game page: what each key and controller button does
// while a level runs, and how far the held aim keys and the stick turn the
// launcher in a frame.
//
//   keyboard                 controller             action
//   Left / Right             d-pad left / right     turn the launcher
//   Up, Space, Enter         A, d-pad up            fire
//   Tab, S                   X                      swap with the next bubble
//   Escape, P                Start, B               pause
//   Shift held               a shoulder held        turn faster
// The controller's left stick turns the launcher too, faster the further it
// is pushed.
//
// A press of a turn key turns a fine STEP at once; held on past HOLD_DELAY
// the launcher turns at the turning speed, so a tap adjusts and a hold
// sweeps.
#include "engine/KeyEvent.hpp"

namespace Engine {
class Scene;
}

class PlayKeys {
public:
    enum class Action { None, TurnLeft, TurnRight, Fire, Swap, Pause };

    static constexpr float STEP = 0.5f;                // degrees, per press
    static constexpr double HOLD_DELAY = 0.2;          // seconds held before the sweep
    static constexpr float TURN_SPEED = 40.0f;         // degrees per second
    static constexpr float FAST_TURN_SPEED = 120.0f;   // with Shift or a shoulder
    static constexpr float STICK_TURN_SPEED = 60.0f;   // at full push

    static Action actionOf(Engine::Key key);

    // Degrees to turn in a frame of that many seconds (positive to the
    // right), from the keys, buttons and stick held now. Called once per
    // frame while a level takes input.
    float turn(const Engine::Scene& scene, double seconds);
    // The keys were not watched (a window was open): a hold starts over.
    void reset() { _heldFor = 0; }

private:
    double _heldFor = 0;
};
