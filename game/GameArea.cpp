#include "game/GameArea.hpp"

#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"

void GameArea::onPointerCancel() {
    // No "mouseup": the press ends without a release.
    dispatch(POINTER_CANCEL);
}

void GameArea::input(bool on) {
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
