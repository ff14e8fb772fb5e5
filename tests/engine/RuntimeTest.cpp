#include "engine/Runtime.hpp"

#include <gtest/gtest.h>

#include "engine/BoxCollider2D.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "tests/engine/Probe.hpp"

using Engine::HeadlessBackend;
using Engine::Runtime;

TEST(HeadlessRuntime, FramesLastWhatTheCallerChoseAndInputArrivesWithTheNextFrame) {
    Journal j;  // outlives the scene: end-of-life hooks write to it
    Engine::StandaloneServices services;
    HeadlessBackend& hb = services.backend;
    Runtime rt(services);
    Probe& p = rt.scene().createNode("p").addBehaviour<Probe>(j, 0u);
    p.node().addCollider();  // 1 x 1 at the world origin: the screen centre

    hb.setFrameLength(0.25);
    hb.press(240, 400);
    EXPECT_TRUE(j.empty());
    rt.frame();
    EXPECT_EQ(rt.scene().time(), 0.25);
    EXPECT_EQ(j, (Journal{"p.down"}));
    hb.move(10, 10);
    hb.release(10, 10);
    rt.frame();
    EXPECT_EQ(j, (Journal{"p.down", "p.up"}));
    EXPECT_EQ(rt.scene().pointerScreenPosition(), (Engine::Vec2{10, 10}));

    LogCapture log;
    hb.setFrameLength(-1);
    hb.setScreenSize(0, 10);
    EXPECT_EQ(hb.frameLength(), 0.25);
    EXPECT_EQ(rt.scene().screenSize(), (Engine::Vec2{480, 800}));
    EXPECT_EQ(log.lines.size(), 2u);
    hb.setScreenSize(600, 960);
    EXPECT_EQ(rt.scene().screenSize(), (Engine::Vec2{600, 960}));

    EXPECT_EQ(rt.run(3), 3);
    hb.requestQuit();
    EXPECT_EQ(rt.run(), 0);
    EXPECT_EQ(rt.scene().time(), 1.25);
}
