#include "display/InteractiveObject.hpp"

#include <gtest/gtest.h>

#include "core/Event.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::MouseEvent;

namespace {

class Pointer : public DisplayFixture {
protected:
    // A 1 x 1 engine-unit button round the screen centre (480 x 800 screen).
    InteractiveObject& button() {
        auto& b = make<InteractiveObject>("button");
        b.node().addCollider();
        for (auto name : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::DOUBLE_CLICK}) {
            events.listen(b, name, "b");
        }
        return b;
    }
    void click(double gap) {
        backend->press(240, 400);
        backend->release(240, 400);
        step(gap);
    }
    EventLog events;
};

}  // namespace

TEST_F(Pointer, TwoPressesWithinATenthOfASecondMakeADoublePressAndAThirdStartsAnew) {
    button();
    click(0.05);
    click(0.05);
    click(0.05);
    click(0.2);
    click(0.2);
    EXPECT_EQ(events.seen, (std::vector<std::string>{
                               "b:mousedown", "b:mouseup",                     // t 0.05: first of a pair
                               "b:mousedown", "b:doubleClick", "b:mouseup",    // t 0.10: pair complete
                               "b:mousedown", "b:mouseup",                     // t 0.15: a new first
                               "b:mousedown", "b:mouseup",                     // t 0.35: too late, new first
                               "b:mousedown", "b:mouseup",                     // t 0.55: too late again
                           }));
}

TEST_F(Pointer, DragComesEveryHeldFrameOnlyWithItsOneListenerAndReleaseAnywhereEndsIt) {
    auto& b = button();
    EventLog drags, second;
    drags.listen(b, MouseEvent::MOUSE_MOVE, "drag");
    second.listen(b, MouseEvent::MOUSE_MOVE, "second");  // a second drag listener is ignored
    backend->press(240, 400);
    step();
    backend->move(5, 5);  // off the button: still the pressed object's drag
    step();
    step();
    backend->release(470, 790);
    step();
    step();
    EXPECT_EQ(drags.seen, (std::vector<std::string>{"drag:mouseDrag", "drag:mouseDrag"}));
    EXPECT_TRUE(second.seen.empty());
    EXPECT_EQ(events.seen.back(), "b:mouseup");

    b.removeEventListener(MouseEvent::MOUSE_MOVE, Tavolin::Core::Events::handler<&EventLog::heard>(&second));
    second.listen(b, MouseEvent::MOUSE_MOVE, "second");  // the flag was cleared by the removal
    backend->press(240, 400);
    step();
    step();
    EXPECT_EQ(second.seen.size(), 1u);
}

TEST_F(Pointer, AButtonThatIsDisabledOrHiddenHearsNothing) {
    auto& b = button();
    b.mouseEnabled(false);
    EXPECT_FALSE(b.mouseEnabled());
    click(0.5);
    b.mouseEnabled(true);
    b.visible(false);
    click(0.5);
    EXPECT_TRUE(events.seen.empty());
    b.visible(true);
    click(0.5);
    EXPECT_EQ(events.seen.size(), 2u);
}
