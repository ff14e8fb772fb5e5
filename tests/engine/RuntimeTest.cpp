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

// Typed text reaches the key listeners between the keys where it was typed,
// only while the scene wants text (a window sends none otherwise), a long
// text in pieces that never cut a character.
TEST(HeadlessRuntime, TypedTextComesBetweenTheKeysWhereItWasTypedAndOnlyWhenWanted) {
    Journal j;
    Engine::StandaloneServices services;
    HeadlessBackend& hb = services.backend;
    Runtime rt(services);
    rt.scene().createNode("a").addBehaviour<Probe>(j, Engine::Behaviour::kKeys);
    rt.scene().createNode("b").addBehaviour<Probe>(j, Engine::Behaviour::kKeys);

    hb.typeText("lost");
    rt.frame();
    EXPECT_TRUE(j.empty()) << "no text input wanted";

    rt.scene().wantTextInput(true);
    hb.keyDown(Engine::Key::Left);
    hb.typeText("x");
    hb.keyDown(Engine::Key::Backspace);
    hb.typeText("Zoë");
    rt.frame();
    EXPECT_EQ(j, (Journal{"a.key+", "b.key+", "a.text:x", "b.text:x", "a.key+", "b.key+", "a.text:Zoë", "b.text:Zoë"}));

    // Placed among keys queued before and after it, whatever the order of
    // queueing.
    j.clear();
    Engine::Scene& s = rt.scene();
    s.queueKey({Engine::KeyEvent::Kind::Release, Engine::Key::Left, false});
    s.queueKey({Engine::KeyEvent::Kind::Release, Engine::Key::Backspace, false});
    s.queueText("2", 1);
    s.queueText("1", 0);
    s.queueText("3", 99);
    s.runFrame(1.0 / 60);
    EXPECT_EQ(j, (Journal{"a.text:1", "b.text:1", "a.key-", "b.key-", "a.text:2", "b.text:2", "a.key-", "b.key-",
                          "a.text:3", "b.text:3"}));

    j.clear();
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += i % 3 ? "é" : "🙂";
    hb.typeText(longText);
    rt.frame();
    std::string joined;
    for (const std::string& line : j) {
        if (line.rfind("a.text:", 0) != 0) continue;
        const std::string piece = line.substr(7);
        EXPECT_LE(piece.size(), Engine::TextEvent::MAX_BYTES);
        EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0u, 0x80u) << "a piece starts with a whole character";
        joined += piece;
    }
    EXPECT_EQ(joined, longText);
    EXPECT_GT(j.size(), 4u);

    rt.scene().wantTextInput(false);
    j.clear();
    hb.typeText("y");
    rt.frame();
    EXPECT_TRUE(j.empty());
}

// Keys reach every listener in attach order after the pointer, the held
// state is current when they arrive, and a focus loss cancels a press
// (never a release) and lets the held keys go.
TEST(HeadlessRuntime, KeysAndAFocusLossReachTheSceneAsTheyWouldFromAWindow) {
    Journal j;
    Engine::StandaloneServices services;
    HeadlessBackend& hb = services.backend;
    Runtime rt(services);
    Probe& a = rt.scene().createNode("a").addBehaviour<Probe>(j, Engine::Behaviour::kKeys);
    rt.scene().createNode("b").addBehaviour<Probe>(j, Engine::Behaviour::kKeys);
    Probe& quiet = rt.scene().createNode("quiet").addBehaviour<Probe>(j, Engine::Behaviour::kKeys);
    quiet.node().setActive(false);
    a.node().addCollider();

    hb.press(240, 400);
    hb.keyDown(Engine::Key::Left);
    hb.keyDown(Engine::Key::Left, true);
    rt.frame();
    EXPECT_EQ(j, (Journal{"a.down", "a.key+", "b.key+", "a.key+repeat", "b.key+repeat"}));
    EXPECT_TRUE(rt.scene().keyDown(Engine::Key::Left));
    EXPECT_FALSE(hb.takeFocusLoss());

    j.clear();
    hb.loseFocus();
    rt.frame();
    EXPECT_EQ(j, (Journal{"a.cancel", "a.key-", "b.key-"}));
    EXPECT_FALSE(rt.scene().keyDown(Engine::Key::Left));
    EXPECT_FALSE(rt.scene().pointerIsDown());
    EXPECT_TRUE(hb.takeFocusLoss());
    EXPECT_FALSE(hb.takeFocusLoss());

    hb.stick(-2.0f);
    rt.frame();
    EXPECT_EQ(rt.scene().stickX(), -1.0f);
}
