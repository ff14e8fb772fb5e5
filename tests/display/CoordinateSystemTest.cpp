#include "display/CoordinateSystem.hpp"

#include <gtest/gtest.h>

#include "display/DisplayObjectContainer.hpp"
#include "engine/Node.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;

using CoordinateSystemTest = DisplayFixture;

TEST_F(CoordinateSystemTest, StageChildrenArePlacedFromTheTopLeftCornerOthersFromTheirContainer) {
    struct Case {
        bool onStage;
        float x, y;
        float ex, ey;
    };
    const Case cases[] = {
        {true, 240, 400, 0, 0},  {true, 0, 0, -2.4f, 4}, {true, 480, 800, 2.4f, -4},
        {false, 10, 20, 0.1f, -0.2f}, {false, 0, 0, 0, 0}, {false, -50, 300, -0.5f, -3},
    };
    auto& plain = make<DisplayObjectContainer>("box");
    stage->addChild(&plain, true);
    for (const Case& c : cases) {
        auto& child = make<DisplayObject>("child");
        (c.onStage ? static_cast<DisplayObjectContainer&>(*stage) : plain).addChild(&child, true);
        child.SetFlashPostion(c.x, c.y);
        const Engine::Vec3 local = child.node().localPosition();
        EXPECT_NEAR(local.x, c.ex, 1e-6f) << c.x << "," << c.y;
        EXPECT_NEAR(local.y, c.ey, 1e-6f) << c.x << "," << c.y;
        // And back: the node's local position read as design x, y.
        child.ReSetPostion(false);
        EXPECT_NEAR(child.x(), c.x, 1e-4f);
        EXPECT_NEAR(child.y(), c.y, 1e-4f);
    }
}

TEST(CoordinateSystem, ConversionsUseHalfTheDesignSizeOfTheMoment) {
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToEngineX(0), -240);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToEngineY(0), 400);
    EXPECT_NEAR(CoordinateSystem::EngineXToFlashX(Engine::Vec3{-2.4f, 4, 0}), 0, 1e-4f);
    EXPECT_NEAR(CoordinateSystem::EngineYToFlashY(Engine::Vec3{-2.4f, 4, 0}), 0, 1e-4f);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToEngineX(nullptr, 10), 10);
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashYToEngineY(nullptr, 10), -10);
    EXPECT_FLOAT_EQ(CoordinateSystem::RotationFlashToEngine(30), -30);
    const float w = CoordinateSystem::Flash_DesignWidth;
    CoordinateSystem::Flash_DesignWidth = 600;
    EXPECT_FLOAT_EQ(CoordinateSystem::FlashXToEngineX(0), -300);
    CoordinateSystem::Flash_DesignWidth = w;
    CoordinateSystem::Reinit(480, 768);
    EXPECT_FLOAT_EQ(CoordinateSystem::Engine_Clip_Height, 7.68f);
    EXPECT_FLOAT_EQ(CoordinateSystem::Flash_Clip_width, 480);
}
