// The scene's pool of display objects: what it hands out, what rest means
// (out of the container, hidden, under the pool's node, not updated), that
// a rested object comes back, and that objects it did not make or that
// died at rest are left alone.
#include <gtest/gtest.h>

#include "display/DisplayObjectPool.hpp"
#include "display/DisplayTypes.hpp"
#include "display/Sprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Template.hpp"
#include "tests/display/DisplayFixture.hpp"

using Tavolin::Core::Display::DisplayObjectPool;
using Tavolin::Core::Display::Sprite;

namespace {

class Pool : public DisplayFixture {
protected:
    Pool() {
        Tavolin::Core::Display::registerDisplayTypes(scene().behaviourTypes());
        Engine::TemplateNode ball;
        ball.name = "Ball";
        ball.behaviours.push_back({"Sprite", Hashtable{}, {}});
        scene().templates().add("Ball", ball);
        Engine::TemplateNode bare;
        bare.name = "Bare";
        scene().templates().add("Bare", bare);
    }
    DisplayObjectPool& pool() { return DisplayObjectPool::of(scene()); }
};

}  // namespace

TEST_F(Pool, ARestedObjectIsHiddenOutOfItsContainerAndComesBack) {
    Sprite* ball = pool().take<Sprite>("Ball");
    ASSERT_NE(ball, nullptr);
    stage->addChild(ball, true);
    ASSERT_TRUE(ball->node().activeInHierarchy());
    const Handle<Sprite> h(ball);

    ASSERT_TRUE(DisplayObjectPool::giveBack(*ball));
    EXPECT_FALSE(stage->contains(ball));
    EXPECT_EQ(ball->parent(), nullptr);
    EXPECT_FALSE(ball->node().activeInHierarchy());
    EXPECT_NE(ball->node().parent(), &stage->node());
    EXPECT_EQ(pool().resting(), 1u);
    steps(3);
    EXPECT_TRUE(h);  // kept, not destroyed

    EXPECT_EQ(pool().take<Sprite>("Ball"), ball);
    EXPECT_EQ(pool().resting(), 0u);
    stage->addChild(ball, true);
    EXPECT_TRUE(ball->node().activeInHierarchy());
    // Two out at once: the second is a new one.
    Sprite* second = pool().take<Sprite>("Ball");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, ball);
}

TEST_F(Pool, LeavesAloneWhatItDidNotMakeOrWhatDiedAtRest) {
    Sprite& plain = make<Sprite>("plain");
    EXPECT_FALSE(DisplayObjectPool::giveBack(plain));

    Sprite* a = pool().take<Sprite>("Ball");
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(DisplayObjectPool::giveBack(*a));
    a->Dispose();  // at rest
    steps(1);
    Sprite* b = pool().take<Sprite>("Ball");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->deleted());

    EXPECT_EQ(pool().take<Sprite>(""), nullptr);
    EXPECT_EQ(pool().take<Sprite>("Bare"), nullptr);
    EXPECT_TRUE(log.has("DisplayObjectPool: the template \"Bare\" has no display object"));
    EXPECT_EQ(pool().take<Sprite>("Nowhere"), nullptr);
}
