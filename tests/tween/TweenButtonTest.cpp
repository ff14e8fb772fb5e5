// Tween buttons once the tween engine is installed: the nudge slides over
// 0.2 s instead of jumping, and disposal stops the node's object tweens.
#include <gtest/gtest.h>

#include "display/TweenButton.hpp"
#include "display/Sprite.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "tests/display/widgets/WidgetTestScene.hpp"
#include "tween/uTween.hpp"

using namespace Tavolin::Core::Display;

TEST(TweenButtonWithTweens, SlidesDownWhilePressedAndStopsItsTweensOnDispose) {
    uTween::InstallButtonHooks();
    WidgetTest::TestScene t;
    Engine::Node& node = t.node("button");
    node.addCollider().setSize({1, 1});
    auto& button = node.addBehaviour<TweenButton>();
    Engine::Node& picture = t.node("picture", &node);
    picture.addRenderer();
    button.buttonDisplay(&picture.addBehaviour<Sprite>());
    t.frames(1);

    t.press();
    EXPECT_LT(button.y(), 10);  // on its way, not there at once
    t.frames(12);               // well past 0.2 s
    EXPECT_FLOAT_EQ(button.y(), 10);
    t.release();
    t.frames(12);
    EXPECT_FLOAT_EQ(button.y(), 0);

    Engine::ObjectTween::ScaleTo(node, makeTable({{"scale", 2.0f}, {"time", 5.0f}}));
    EXPECT_EQ(Engine::ObjectTween::Count(node), 1);
    button.Dispose();
    EXPECT_EQ(Engine::ObjectTween::Count(node), 0);
    t.frames(1);
}
