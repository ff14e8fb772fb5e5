/*
 * Maps keys to actions, and turns held keys and the stick into degrees for one frame; only the
 * hold time carries over between frames.
 */
#include "game/PlayKeys.hpp"

#include "engine/Scene.hpp"

using Engine::Key;

PlayKeys::Action PlayKeys::actionOf(Key key) {
    switch (key) {
        case Key::Left:
        case Key::PadLeft: return Action::TurnLeft;
        case Key::Right:
        case Key::PadRight: return Action::TurnRight;
        case Key::Up:
        case Key::Space:
        case Key::Enter:
        case Key::PadA:
        case Key::PadUp: return Action::Fire;
        case Key::Tab:
        case Key::S:
        case Key::PadX: return Action::Swap;
        case Key::Escape:
        case Key::P:
        case Key::PadStart:
        case Key::PadB: return Action::Pause;
        default: return Action::None;
    }
}

float PlayKeys::turn(const Engine::Scene& scene, double seconds) {
    const bool right = scene.keyDown(Key::Right) || scene.keyDown(Key::PadRight);
    const bool left = scene.keyDown(Key::Left) || scene.keyDown(Key::PadLeft);
    const bool fast =
        scene.keyDown(Key::Shift) || scene.keyDown(Key::PadShoulderLeft) || scene.keyDown(Key::PadShoulderRight);
    // The factor 120 / 40 = 3 speeds up the stick too, to 180 degrees per second at full push.
    const float speedUp = fast ? FAST_TURN_SPEED / TURN_SPEED : 1.0f;
    const auto dt = static_cast<float>(seconds);
    // Both directions held cancel to 0, which also restarts the hold delay.
    const int direction = (right ? 1 : 0) - (left ? 1 : 0);
    float degrees = 0;
    if (direction != 0) {
        _heldFor += seconds;
        // After 0.19 s held, a 0.02 s frame makes 0.21 and turns its whole 0.8 degrees at normal
        // speed.
        if (_heldFor > HOLD_DELAY) degrees += static_cast<float>(direction) * TURN_SPEED * speedUp * dt;
    } else {
        _heldFor = 0;
    }
    degrees += scene.stickX() * STICK_TURN_SPEED * speedUp * dt;
    return degrees;
}
