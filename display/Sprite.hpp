#pragma once
// The usual base of the game's display objects: a container that can shape
// a progress value with one of the easing curves (see Easing), and draw
// lines through its graphics (see Graphics), made on first use.
#include "display/DisplayObjectContainer.hpp"
#include "display/Easing.hpp"
#include "display/IEaseTween.hpp"

namespace Tavolin::Core::Display {

class Graphics;

class Sprite : public DisplayObjectContainer, public IEaseTween {
public:
    explicit Sprite(Engine::Node& node) : DisplayObjectContainer(node) {}

    EaseType easetype() const { return _easetype; }
    // Stores the type and chooses its curve at once.
    void easetype(EaseType type);
    void GetEasingFunction() override;
    // Chooses the curve first when none is chosen yet.
    float ApplyEasing(float start, float end, float value) override;

    // On first use a copy of the "Graphics" template, added as a child at
    // this sprite's origin; later calls return the same object. Null once
    // the sprite is disposed.
    Graphics* graphics();

    // Disposes the graphics first, then the container.
    void Dispose();

protected:
    void disposeAsChild() override { Sprite::Dispose(); }
    void disposeOnEndOfLife() override { Sprite::Dispose(); }

    EaseType _easetype = EaseType::none;
    EasingFunction _ease = nullptr;
    Handle<Graphics> _spritegraphics;
};

}  // namespace Tavolin::Core::Display
