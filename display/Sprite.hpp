#pragma once
// The usual base of the game's display objects: a container that can shape
// a progress value with one of the easing curves (see Easing).
#include "display/DisplayObjectContainer.hpp"
#include "display/Easing.hpp"
#include "display/IEaseTween.hpp"

namespace Tavolin::Core::Display {

class Sprite : public DisplayObjectContainer, public IEaseTween {
public:
    explicit Sprite(Engine::Node& node) : DisplayObjectContainer(node) {}

    EaseType easetype() const { return _easetype; }
    // Stores the type and chooses its curve at once.
    void easetype(EaseType type);
    void GetEasingFunction() override;
    // Chooses the curve first when none is chosen yet.
    float ApplyEasing(float start, float end, float value) override;

    void Dispose() { DisplayObjectContainer::Dispose(); }

protected:
    void disposeAsChild() override { Sprite::Dispose(); }
    void disposeOnEndOfLife() override { Sprite::Dispose(); }

    EaseType _easetype = EaseType::none;
    EasingFunction _ease = nullptr;
};

}  // namespace Tavolin::Core::Display
