// Buttons: the pressed look, the block after each release, the frames of
// the picture.
#include "display/SimpleButton.hpp"

#include <gtest/gtest.h>

#include "WidgetTestScene.hpp"
#include "core/EventHandler.hpp"
#include "display/MovieClip.hpp"

namespace {

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using WidgetTest::EventCounter;
using WidgetTest::TestScene;

template <class ButtonT>
struct ButtonScene {
    TestScene t;
    Engine::Node& buttonNode = [this]() -> Engine::Node& {
        Engine::Node& n = t.node("button");
        n.addCollider().setSize({1, 1});
        return n;
    }();
    ButtonT& button = buttonNode.addBehaviour<ButtonT>();
    EventCounter downs, ups;

    // columns 0: a picture that is not a clip.
    explicit ButtonScene(int columns) {
        Engine::Node& pictureNode = t.node("picture", &buttonNode);
        pictureNode.addRenderer();
        if (columns > 0) {
            button.buttonDisplay(&pictureNode.addBehaviour<MovieClip>());
            button.buttonMovieColumns(columns);
        } else {
            button.buttonDisplay(&pictureNode.addBehaviour<Sprite>());
        }
        button.addEventListener(MouseEvent::MOUSE_DOWN, handler<&EventCounter::onEvent>(&downs));
        button.addEventListener(MouseEvent::MOUSE_UP, handler<&EventCounter::onEvent>(&ups));
        t.frames(1);  // start-up
    }
    MovieClip* clip() const { return dynamic_cast<MovieClip*>(button.buttonDisplay()); }
    void tap() {
        t.press();
        t.release();
    }
};

TEST(SimpleButtonStart, BlockLengthAndPictureSheet) {
    ButtonScene<SimpleButton> s(3);
    EXPECT_EQ(s.button.waitTotalFrames(), 15);  // 0.3 s x 50
    EXPECT_EQ(s.button.buttontype(), ButtonType::simple);
    ASSERT_NE(s.clip(), nullptr);
    EXPECT_EQ(s.clip()->totalFrames(), 3);
    EXPECT_EQ(s.clip()->currentFrame(), 0);
    EXPECT_FALSE(s.clip()->isPlaying());
}

// The frame the picture shows while pressed, held and after release, per
// number of frames in its sheet.
TEST(SimpleButtonPress, PictureFramesPerSheetSize) {
    const struct {
        int columns;
        int pressed, held, released;
    } cases[] = {{1, 0, 0, 1}, {2, 2, 2, 1}, {3, 2, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        ButtonScene<SimpleButton> s(c.columns);
        s.t.press();
        EXPECT_EQ(s.clip()->currentFrame(), c.pressed);
        EXPECT_FLOAT_EQ(s.button.alpha(), 0.95f);
        s.t.frames(2);  // still held
        EXPECT_EQ(s.clip()->currentFrame(), c.held);
        s.t.release();
        EXPECT_EQ(s.clip()->currentFrame(), c.released);
        EXPECT_FLOAT_EQ(s.button.alpha(), 1);
        EXPECT_EQ(s.downs.count, 1);
        EXPECT_EQ(s.ups.count, 1);
    }
}

TEST(SimpleButtonPress, PlainPictureOnlyDimsBlocksAndSays) {
    ButtonScene<SimpleButton> s(0);
    EXPECT_EQ(s.button.buttontype(), ButtonType::none);
    s.t.press();
    EXPECT_FLOAT_EQ(s.button.alpha(), 0.95f);
    s.t.release();
    EXPECT_FLOAT_EQ(s.button.alpha(), 1);
    EXPECT_EQ(s.ups.count, 1);
    EXPECT_TRUE(s.button.blocked());
}

TEST(SimpleButtonBlock, SecondTapDuringTheBlockReachesNothing) {
    ButtonScene<SimpleButton> s(3);
    s.tap();
    EXPECT_TRUE(s.button.blocked());
    EXPECT_FALSE(s.button.colliderEnable());
    EXPECT_FALSE(s.button.mouseEnabled());
    s.tap();  // 2 of the 15 block events
    EXPECT_EQ(s.downs.count, 1);
    EXPECT_EQ(s.ups.count, 1);
    // The release frame brought none yet (reference time), the two taps two;
    // 13 more end the block.
    s.t.frames(12);
    EXPECT_TRUE(s.button.blocked());
    s.t.frames(1);
    EXPECT_FALSE(s.button.blocked());
    EXPECT_TRUE(s.button.mouseEnabled());
    s.tap();
    EXPECT_EQ(s.downs.count, 2);
    EXPECT_EQ(s.ups.count, 2);
}

// Listeners of "mouseup" run with the button already blocked.
struct BlockProbe : Object {
    SimpleButton* button = nullptr;
    bool sawBlocked = false;
    void onUp() { sawBlocked = button->blocked(); }
};

TEST(SimpleButtonBlock, MouseUpListenersSeeTheBlock) {
    ButtonScene<SimpleButton> s(1);
    BlockProbe probe;
    probe.button = &s.button;
    s.button.addEventListener(MouseEvent::MOUSE_UP, handler<&BlockProbe::onUp>(&probe));
    s.tap();
    EXPECT_TRUE(probe.sawBlocked);
}

TEST(SimpleButtonBlock, NoWaitMeansNoBlock) {
    ButtonScene<SimpleButton> s(1);
    s.button.needWait(false);
    s.tap();
    s.tap();
    EXPECT_EQ(s.ups.count, 2);
}

TEST(SimpleButtonDispose, DisposesThePictureAndStopsTheBlock) {
    ButtonScene<SimpleButton> s(3);
    MovieClip* picture = s.clip();
    s.tap();
    s.button.Dispose();
    EXPECT_TRUE(picture->deleted());
    EXPECT_FALSE(s.button.isFrameRunning());
    s.t.frames(1);  // the nodes go at the end of the frame, without trouble
}

}  // namespace
