// Tween buttons: the nudge slides over 0.2 s along the axis of its type
// instead of jumping, the types hold while the button is held, and disposal
// stops the node's object tweens.
#include <gtest/gtest.h>

#include "display/Sprite.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "tests/display/widgets/WidgetTestScene.hpp"
#include "tween/TweenButton.hpp"
#include "tween/uTween.hpp"

using namespace Tavolin::Core::Display;

namespace {

// Frames of 0.03 s: four of them stay inside the 0.2 s slide, eight are past it.
constexpr int kInsideSlide = 4;
constexpr int kPastSlide = 8;

// A started tween button with a picture, on a headless scene.
struct ButtonScene {
    WidgetTest::TestScene t;
    Engine::Node& node = t.node("button");
    TweenButton& button = [this]() -> TweenButton& {
        node.addCollider().setSize({1, 1});
        return node.addBehaviour<TweenButton>();
    }();

    ButtonScene() {
        Engine::Node& picture = t.node("picture", &node);
        picture.addRenderer();
        button.buttonDisplay(&picture.addBehaviour<Sprite>());
        t.frames(1);
    }
};

}  // namespace

TEST(TweenButtonNudge, SlidesAlongTheAxisOfItsTypesAndBack) {
    struct Case {
        const char* name;
        TweenButtonType down, up;
        float pressedX, pressedY;
    };
    const Case cases[] = {
        {"down and up", TweenButtonType::MoveToFromButtonToTop, TweenButtonType::MoveToFromTopToButton, 0, 10},
        {"right and left", TweenButtonType::MoveToFromLeftToRight, TweenButtonType::MoveToFromRightToLeft, 10, 0},
        {"none", TweenButtonType::none, TweenButtonType::none, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        s.button.TweenButtonDowntype(c.down);
        s.button.TweenButtonUptype(c.up);
        const bool moves = c.pressedX != 0 || c.pressedY != 0;

        s.t.press();
        EXPECT_EQ(uTween::Count(&s.button), moves ? 1 : 0);
        s.t.frames(kInsideSlide);
        if (moves) {
            EXPECT_LT(s.button.x() + s.button.y(), 10);  // on its way, not there at once
            EXPECT_GT(s.button.x() + s.button.y(), 0);
        }
        s.t.frames(kPastSlide - kInsideSlide);
        EXPECT_FLOAT_EQ(s.button.x(), c.pressedX);
        EXPECT_FLOAT_EQ(s.button.y(), c.pressedY);

        s.t.release();
        s.t.frames(kPastSlide);
        EXPECT_FLOAT_EQ(s.button.x(), 0);
        EXPECT_FLOAT_EQ(s.button.y(), 0);
    }
}

TEST(TweenButtonNudge, TypesCannotChangeWhileHeld) {
    ButtonScene s;
    s.t.press();
    s.button.TweenButtonDowntype(TweenButtonType::MoveToFromLeftToRight);
    EXPECT_EQ(s.button.downType(), TweenButtonType::MoveToFromButtonToTop);
    s.t.release();
    s.button.TweenButtonDowntype(TweenButtonType::MoveToFromLeftToRight);
    s.button.TweenButtonUptype(TweenButtonType::MoveToFromRightToLeft);
    s.t.frames(20);  // past the block and the slide back
    s.t.press();
    s.t.frames(kPastSlide);
    EXPECT_FLOAT_EQ(s.button.x(), 10);
    EXPECT_FLOAT_EQ(s.button.y(), 0);
    s.t.release();
    s.t.frames(kPastSlide);
    EXPECT_FLOAT_EQ(s.button.x(), 0);
}

TEST(TweenButtonDispose, StopsTheObjectTweensOfItsNode) {
    ButtonScene s;
    Engine::ObjectTween::ScaleTo(s.node, makeTable({{"scale", 2.0f}, {"time", 5.0f}}));
    EXPECT_EQ(Engine::ObjectTween::Count(s.node), 1);
    s.button.Dispose();
    EXPECT_EQ(Engine::ObjectTween::Count(s.node), 0);
    s.t.frames(1);
}
