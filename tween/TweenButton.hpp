#pragma once
// A button that nudges 10 design units while pressed: down type
// MoveToFromButtonToTop tweens "y" to 10 below where the button started,
// MoveToFromLeftToRight "x" to 10 right of it; on release up type
// MoveToFromTopToButton / MoveToFromRightToLeft tweens it back; each over
// 0.2 s with the display tween engine. The types cannot be changed while
// the button is held. Disposing the button stops the engine-object tweens
// on its node.
#include "display/SimpleButton.hpp"

namespace Tavolin::Core::Display {

enum class TweenButtonType {
    none = 0,
    MoveToFromButtonToTop = 1,
    MoveToFromTopToButton = 2,
    MoveToFromLeftToRight = 3,
    MoveToFromRightToLeft = 4,
};

class TweenButton : public SimpleButton {
public:
    static constexpr float NUDGE = 10;
    static constexpr float NUDGE_TIME = 0.2f;

    explicit TweenButton(Engine::Node& node) : SimpleButton(node) {}

    // Ignored while the button is held.
    void TweenButtonDowntype(TweenButtonType t);
    void TweenButtonUptype(TweenButtonType t);
    TweenButtonType downType() const { return _tweenButtonDowntype; }
    TweenButtonType upType() const { return _tweenButtonUptype; }

    void onPointerDown() override;
    void onPointerUp() override;

    void Dispose();

protected:
    void Start() override;
    void disposeOnEndOfLife() override { TweenButton::Dispose(); }

    float _tween_source_x = 0;
    float _tween_source_y = 0;
    TweenButtonType _tweenButtonDowntype = TweenButtonType::MoveToFromButtonToTop;
    TweenButtonType _tweenButtonUptype = TweenButtonType::MoveToFromTopToButton;
    bool _tweencansettype = true;

private:
    void nudge(const char* axis, float to);
};

}  // namespace Tavolin::Core::Display
