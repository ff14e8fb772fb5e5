#include "display/Sprite.hpp"

namespace Tavolin::Core::Display {

void Sprite::easetype(EaseType type) {
    _easetype = type;
    GetEasingFunction();
}

void Sprite::GetEasingFunction() { _ease = Easing::function(_easetype); }

float Sprite::ApplyEasing(float start, float end, float value) {
    if (!_ease) GetEasingFunction();
    return _ease(start, end, value);
}

}  // namespace Tavolin::Core::Display
