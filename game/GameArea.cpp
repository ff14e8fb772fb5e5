/*
 * Lets pointer hooks through to the sprite while a press is live, with the launcher pads feeding
 * the same press state as the area itself.
 */
#include "game/GameArea.hpp"

#include <utility>

#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"

void GameArea::onPointerDown() {
    _pressLive = true;
    Sprite::onPointerDown();
}

void GameArea::onPointerHeld() {
    if (_pressLive) Sprite::onPointerHeld();
}

void GameArea::onPointerUp() {
    // The flag is cleared before the handler runs, so a listener that turns the input off during
    // the release does not cancel the same press again.
    if (std::exchange(_pressLive, false)) Sprite::onPointerUp();
}

void GameArea::onPointerCancel() {
    // No "mouseup": the press ends without a release.
    if (std::exchange(_pressLive, false)) dispatch(POINTER_CANCEL);
}

void GameArea::input(bool on) {
    // Comes first, so that the press is over before the pads lose their area: area() returns null
    // once the mouse is disabled.
    if (!on) onPointerCancel();
    mouseChildren(on);
    mouseEnabled(on);
    for (Engine::Node* child : node().children()) {
        if (!child->behaviour<LauncherPad>()) continue;
        if (Engine::BoxCollider2D* c = child->collider()) c->setEnabled(on);
    }
}

GameArea* LauncherPad::area() const {
    Engine::Node* parent = node().parent();
    GameArea* a = parent ? parent->behaviour<GameArea>() : nullptr;
    return a && a->mouseEnabled() ? a : nullptr;
}

void LauncherPad::onPointerDown() {
    if (GameArea* a = area()) a->onPointerDown();
}

void LauncherPad::onPointerHeld() {
    if (GameArea* a = area()) a->onPointerHeld();
}

void LauncherPad::onPointerUp() {
    if (GameArea* a = area()) a->onPointerUp();
}

void LauncherPad::onPointerCancel() {
    if (GameArea* a = area()) a->onPointerCancel();
}
