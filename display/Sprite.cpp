/*
 * Supplies easing and line drawing on demand: the curve is looked up from the type, and the
 * Graphics child is made at the first request and then reused through its handle.
 */
#include "display/Sprite.hpp"

#include "display/Graphics.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void Sprite::easetype(EaseType type) {
    _easetype = type;
    GetEasingFunction();
}

// Code that writes _easetype directly must call this, or ApplyEasing() keeps using the earlier
// curve.
void Sprite::GetEasingFunction() { _ease = Easing::function(_easetype); }

float Sprite::ApplyEasing(float start, float end, float value) {
    if (!_ease) GetEasingFunction();
    return _ease(start, end, value);
}

Graphics* Sprite::graphics() {
    if (Graphics* g = _spritegraphics.get()) return g;
    if (display_mc_deleted) return nullptr;
    Graphics& g = Graphics::Create(node().scene());
    if (!addChild(&g, true)) {
        // A refused child has no parent to dispose it, so it is disposed here.
        g.Dispose();
        return nullptr;
    }
    _spritegraphics = &g;
    return &g;
}

void Sprite::Dispose() {
    if (display_mc_deleted) return;
    if (Graphics* g = _spritegraphics.get()) g->Dispose();
    _spritegraphics.reset();
    DisplayObjectContainer::Dispose();
}

}  // namespace Tavolin::Core::Display
