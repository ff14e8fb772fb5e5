#pragma once
// The common base of pages, windows and the screen-fitting object: a sprite
// with a fitting hook and two helpers that shift an engine node.
#include "display/Sprite.hpp"

namespace Tavolin::Core::Display {

class AdapteInterface : public Sprite {
public:
    explicit AdapteInterface(Engine::Node& node) : Sprite(node) {}

    bool Adapted() const { return _Adapted; }
    void Adapted(bool on) { _Adapted = on; }

    // Fits to the screen; nothing here (the screen-fitting object fits the
    // camera).
    virtual void Adaptation() {}
    // The node's world (or local) position becomes (x - bx, y + by, z),
    // engine units.
    static void MoveBy(Engine::Node& node, float bx, float by);
    static void MoveLocalBy(Engine::Node& node, float bx, float by);

protected:
    bool _Adapted = false;
};

}  // namespace Tavolin::Core::Display
