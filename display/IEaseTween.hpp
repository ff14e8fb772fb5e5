#pragma once
// Objects that shape a progress value with an easing curve.
namespace Tavolin::Core::Display {

class IEaseTween {
public:
    virtual ~IEaseTween() = default;
    // Chooses the curve of the object's current easing type.
    virtual void GetEasingFunction() = 0;
    virtual float ApplyEasing(float start, float end, float value) = 0;
};

}  // namespace Tavolin::Core::Display
