#pragma once
// The game area of a playing page: the sprite every bubble graphic of a
// level lives in and the receiver of the aiming pointer (the view listens
// on it). Beyond a sprite it does two things:
// - A press the player did not end (the window lost the focus, went to the
//   background, or the pointer left it) ends as "pointercancel", never as
//   "mouseup": the view shoots on a release, and a shot the player never
//   let go of would cost a miss. Turning the area's input off (a pause by
//   key in the middle of a drag) ends the press in progress the same way;
//   the rest of that press ("mouseDrag", its release) is not passed on.
// - Launcher pads take presses for it: a child node with a LauncherPad and
//   a collider of its own (the strip below the field around the launcher
//   and the next bubble) hands every pointer hook of a press that began on
//   it to the area, as if the press had begun on the area. So a drag may
//   start on the launcher. The pads take the pointer exactly while the area
//   does (input()).
#include <string_view>

#include "display/Sprite.hpp"
#include "engine/Behaviour.hpp"

class GameArea : public Tavolin::Core::Display::Sprite {
public:
    static constexpr std::string_view POINTER_CANCEL = "pointercancel";

    explicit GameArea(Engine::Node& node) : Sprite(node) {}

    void onPointerDown() override;
    void onPointerHeld() override;
    void onPointerUp() override;
    void onPointerCancel() override;
    // Pointer input of the area, its display children and its pads.
    void input(bool on);

private:
    // A press began on the area (or a pad) and has not ended or been
    // cancelled.
    bool _pressLive = false;
};

class LauncherPad : public Engine::Behaviour {
public:
    explicit LauncherPad(Engine::Node& node) : Behaviour(node) {}

    void onPointerDown() override;
    void onPointerHeld() override;
    void onPointerUp() override;
    void onPointerCancel() override;

private:
    // The area of the parent node while it takes the pointer; else null.
    GameArea* area() const;
};
