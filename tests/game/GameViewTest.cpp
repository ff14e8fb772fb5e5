// The game view on the headless backend: a real level of the rules on the
// playing page built from the shipped scene data (art/scenes/game.json).
#include "game/GameView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EData.hpp"
#include "core/Log.hpp"
#include "display/Sprite.hpp"
#include "engine/Node.hpp"
#include "engine/SpriteRenderer.hpp"
#include "game/Bubble.hpp"
#include "game/LevelConstants.hpp"
#include "game/upcomingBubble.hpp"
#include "tools/GamePlayScene.hpp"
#include "tests/game/AngleToSlot.hpp"

namespace {

class GameViewTest : public ::testing::Test {
protected:
    GameViewTest() : play(GamePlayScene::readSceneFile(GamePlayScene::defaultScenePath())) {}

    // A level whose field starts empty (rows come from layout()), or the
    // level's own start rows.
    void start(int level = 1, bool emptyField = true) {
        ASSERT_TRUE(play.ok());
        auto constants = LevelConstants::build(level);
        if (emptyField) constants->Add("numStartRows", 0);
        page().startLevel(level, 0, constants);
        play.step();
    }
    void layout(const std::vector<std::string>& rows) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                if (rows[r][c] == '.') continue;
                Bubble& b = logic().bubbleAt(static_cast<int>(r), static_cast<int>(c));
                b.enable("color_" + std::string(1, rows[r][c]), b.pos());
            }
        }
    }
    GamePlayPage& page() { return *play.page(); }
    GameLogic& logic() { return *page().logic(); }
    GameView& view() { return *page().view(); }
    upcomingBubble* graphic(const Bubble& b) { return view().bubbleGraphic(b); }
    static std::string ballTexture(const upcomingBubble& g) {
        const auto* ball = g.ball();
        return ball && ball->node().renderer() ? ball->node().renderer()->texture() : "";
    }
    void seconds(double s) { play.step(static_cast<int>(std::ceil(s / GamePlayScene::FRAME_SECONDS))); }

    GamePlayScene play;
};

}  // namespace

TEST_F(GameViewTest, EveryBubbleGetsOneGraphicPlacedInGameAreaUnits) {
    start(1, false);
    const float w = view().fieldScale();
    ASSERT_FLOAT_EQ(w, 468.0f);
    int enabled = 0;
    for (int r = 0; r < logic().numRows(); ++r) {
        for (int c = 0; c < logic().numCols(); ++c) {
            const Bubble& b = logic().bubbleAt(r, c);
            if (!b.enabled()) continue;
            ++enabled;
            const upcomingBubble* g = graphic(b);
            ASSERT_NE(g, nullptr) << r << "," << c;
            EXPECT_EQ(g->parent(), page().gameArea());
            EXPECT_NEAR(g->x(), b.pos().x() * w, 1e-3);
            EXPECT_NEAR(g->y(), b.pos().y() * w, 1e-3);
            EXPECT_NEAR(g->worldX(), 6 + b.pos().x() * w, 1e-2);
            EXPECT_NEAR(g->worldY(), 8 + b.pos().y() * w, 1e-2);
            EXPECT_NEAR(g->width(), 2 * b.radius() * w, 1e-3);
            EXPECT_EQ(ballTexture(*g), b.type());
        }
    }
    EXPECT_EQ(enabled, 5 * 10);
    // The field and the shot bubble, which rests at the launcher.
    EXPECT_EQ(view().numBubbleGraphics(), static_cast<std::size_t>(enabled) + 1);
    const upcomingBubble* shot = graphic(*logic().currentBubble());
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->worldX(), 240, 0.01);
    EXPECT_NEAR(shot->worldY(), 656, 0.01);
    // The same graphics are used again: a new level event adds none.
    Bubble& first = logic().bubbleAt(0, 0);
    first.enable("color_2", first.pos());
    EXPECT_EQ(view().numBubbleGraphics(), static_cast<std::size_t>(enabled) + 1);
    EXPECT_EQ(ballTexture(*graphic(first)), "color_2");
}

TEST_F(GameViewTest, BurstsAndDropsAreScheduledOneTenthApart) {
    start();
    layout({"1111112...", ".2........"});
    const double t0 = play.scene().time();
    for (int i = 0; i < 4; ++i) logic().bubbleAt(0, i).burst(i);
    logic().bubbleAt(0, 6).drop(4);
    logic().bubbleAt(1, 1).drop(5);
    seconds(0.8);
    const auto& steps = page().burstSteps();
    ASSERT_EQ(steps.size(), 6u);
    const double expected[] = {0.01, 0.11, 0.21, 0.31, 0.41, 0.51};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].burstIndex, static_cast<int>(i));
        EXPECT_FALSE(steps[i].skipped);
        // Delivered at the first frame at or after the delay.
        EXPECT_GE(steps[i].time - t0 + 1e-6, expected[i]) << i;
        EXPECT_LT(steps[i].time - t0, expected[i] + GamePlayScene::FRAME_SECONDS + 1e-6) << i;
    }
    // Each burst ball has shrunk away and gone; the graphics stay for reuse.
    for (int i = 0; i < 4; ++i) {
        const upcomingBubble* g = graphic(logic().bubbleAt(0, i));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->ball(), nullptr);
        EXPECT_EQ(g->currentLabel, "burst");
    }
    EXPECT_EQ(play.audio().countPlays("BurstClip"), 6u);
    EXPECT_EQ(play.audio().countPlays("BonusScoreClip"), 1u);  // the 5th of the sequence
}

TEST_F(GameViewTest, ARefilledSlotIsNotBurstByAnOldStep) {
    start();
    layout({"1........."});
    Bubble& b = logic().bubbleAt(0, 0);
    b.burst(3);  // due after 0.31 s
    b.enable("color_2", b.pos());
    seconds(0.5);
    ASSERT_EQ(page().burstSteps().size(), 1u);
    EXPECT_TRUE(page().burstSteps()[0].skipped);
    EXPECT_EQ(ballTexture(*graphic(b)), "color_2");
}

TEST_F(GameViewTest, ABubbleBurstAgainWhileItsStepWaitsKeepsBothSteps) {
    // A bubble's burst call is used again only once it has run: a second
    // burst while the first waits must not change the first one's index.
    start();
    layout({"1........."});
    Bubble& b = logic().bubbleAt(0, 0);
    b.burst(3);  // due after 0.31 s
    b.enable("color_1", b.pos());
    b.burst(1);  // due after 0.11 s, while the first still waits
    seconds(0.5);
    const auto& steps = page().burstSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].burstIndex, 1);
    EXPECT_EQ(steps[1].burstIndex, 3);
    // Both have run: the next burst takes the kept call, with its own index.
    b.enable("color_1", b.pos());
    b.burst(2);
    seconds(0.5);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[2].burstIndex, 2);
    EXPECT_FALSE(steps[2].skipped);
}

struct AimCase {
    float dx, dy;
    float angle;
};

TEST_F(GameViewTest, ThePointerAimsTheLauncherAndTheLogic) {
    start();
    const auto* arm = page().shootingArm();
    ASSERT_NE(arm, nullptr);
    EXPECT_FLOAT_EQ(arm->x(), 240);
    EXPECT_NEAR(logic().shootingArmPos().y(), (656.0f - 8.0f) / 468.0f, 1e-6);
    for (const AimCase c : {AimCase{100, -100, 45}, AimCase{-100, -100, -45}, AimCase{0, -200, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        play.press(240, 300);
        play.dragTo(arm->x() + c.dx, arm->y() + c.dy);
        EXPECT_NEAR(logic().shootingArmAngle(), c.angle, 1e-3);
        EXPECT_NEAR(arm->rotation(), c.angle, 1e-3);
        // Dragged below the limit: the aim stays.
        play.dragTo(240, 640);
        EXPECT_NEAR(logic().shootingArmAngle(), c.angle, 1e-3);
        play.release(240, 640);
        EXPECT_FALSE(logic().currentBubble()->moving());
    }
    EXPECT_EQ(play.audio().countPlays("ShootClip"), 0u);
}

TEST_F(GameViewTest, AReleaseAboveTheLimitShootsOnce) {
    start();
    layout({"2222222222"});
    logic().currentBubble()->enable("color_1", logic().shootingArmPos());
    play.press(240, 300);
    play.dragTo(300, 400);
    play.release(300, 400);
    ASSERT_TRUE(logic().currentBubble()->moving());
    EXPECT_EQ(play.audio().countPlays("ShootClip"), 1u);
    const upcomingBubble* shot = graphic(*logic().currentBubble());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->currentLabel, "idle");
    // A second release while it flies changes nothing.
    play.press(240, 300);
    play.release(100, 300);
    EXPECT_EQ(play.audio().countPlays("ShootClip"), 1u);
    // The flight is drawn where the rules put it.
    play.step(5);
    const float w = view().fieldScale();
    EXPECT_NEAR(shot->x(), logic().currentBubble()->pos().x() * w, 1e-3);
    EXPECT_NEAR(shot->y(), logic().currentBubble()->pos().y() * w, 1e-3);
    // It snaps below the row: the slot's graphic glides in from where the
    // shot was and shakes, and the shot's graphic is back at the launcher.
    for (int i = 0; i < 200 && play.audio().countPlays("SnapClip") == 0; ++i) play.step();
    ASSERT_EQ(play.audio().countPlays("SnapClip"), 1u);
    const Bubble* landed = nullptr;
    for (int c = 0; c < logic().numCols() && !landed; ++c) {
        if (logic().bubbleAt(1, c).enabled()) landed = &logic().bubbleAt(1, c);
    }
    ASSERT_NE(landed, nullptr);
    const upcomingBubble* slot = graphic(*landed);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->currentLabel, "snap");
    seconds(0.7);
    EXPECT_NEAR(slot->x(), landed->pos().x() * w, 1e-2);
    EXPECT_NEAR(slot->y(), landed->pos().y() * w, 1e-2);
    EXPECT_EQ(slot->currentLabel, "idle");
    EXPECT_FLOAT_EQ(slot->ball()->node().localScale().x, 1.0f);
    EXPECT_EQ(ballTexture(*slot), landed->type());
    EXPECT_NEAR(shot->worldX(), 240, 1e-2);
    EXPECT_NEAR(shot->worldY(), 656, 1e-2);
}

struct MarkerCase {
    int shotsLeft;
    std::vector<bool> shown;  // R1 .. R6
};

TEST_F(GameViewTest, TheRowShowsThePreviewAndOneMarkerPerShotLeft) {
    start();
    const MarkerCase cases[] = {
        {6, {true, true, true, true, true, true}},
        {3, {true, true, true, false, false, false}},
        {6, {true, true, true, true, true, true}},  // the markers pop back
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.shotsLeft);
        view().updateUpcomingBubbles("color_3", c.shotsLeft);
        seconds(0.7);
        for (int i = 1; i <= 6; ++i) {
            const upcomingBubble* r = page().upcomingBubbleAt(i);
            ASSERT_NE(r, nullptr);
            ASSERT_NE(r->ball(), nullptr) << i;  // markers keep their ball
            EXPECT_FLOAT_EQ(r->ball()->node().localScale().x, c.shown[static_cast<std::size_t>(i - 1)] ? 1.0f : 0.0f)
                << i;
        }
        EXPECT_EQ(ballTexture(*page().upcomingBubbleAt(1)), "color_3");
        EXPECT_EQ(ballTexture(*page().upcomingBubbleAt(2)), "empty");
    }
}

struct PushCase {
    int distance;
    float radii;      // how far out, in bubble radii, at full amount
    double outTime;   // seconds to get there
    double backTime;  // seconds to return
};

TEST_F(GameViewTest, TouchedNeighboursArePushedAndReturn) {
    for (const PushCase c : {PushCase{0, 0.5f, 0.125, 1.0}, PushCase{1, 0.25f, 0.25, 2.0}}) {
        SCOPED_TRACE(c.distance);
        start();
        layout({"1........."});
        Bubble& b = logic().bubbleAt(0, 0);
        upcomingBubble* g = graphic(b);
        ASSERT_NE(g, nullptr);
        const float w = view().fieldScale();
        const float x0 = g->x(), y0 = g->y();
        auto data = makeRecord();
        data->Add("dir", makePoint(0, -1));
        data->Add("amount", 1.0f);
        data->Add("distance", c.distance);
        page().gameChannel().dispatch("bubble_touched", Value(makeEData(data, &b)));
        float farthest = 0;
        double farthestAt = 0;
        const double t0 = play.scene().time();
        const double frame = GamePlayScene::FRAME_SECONDS;
        while (play.scene().time() - t0 < c.outTime + c.backTime + 4 * frame) {
            play.step();
            EXPECT_NEAR(g->x(), x0, 1e-3);
            if (y0 - g->y() > farthest) {
                farthest = y0 - g->y();
                farthestAt = play.scene().time() - t0;
            }
        }
        EXPECT_NEAR(farthest, c.radii * b.radius() * w, 1e-2);
        EXPECT_NEAR(farthestAt, c.outTime, 3 * frame);
        EXPECT_NEAR(g->y(), y0, 1e-2);  // back in its slot
    }
}

TEST_F(GameViewTest, NothingIsDrawnOnceTheLevelHasEnded) {
    start();
    layout({"11........"});
    logic().currentBubble()->enable("color_1", logic().shootingArmPos());
    // Straight into the free slot next to the pair: three burst, the field
    // is clear and the level is won.
    logic().shootingArmAngle(angleToSlot(logic(), 0, 2));
    logic().shoot();
    for (int i = 0; i < 400 && logic().gameStatus() == GameLogic::GAME_STATUS_STARTED; ++i) play.step();
    ASSERT_EQ(logic().gameStatus(), GameLogic::GAME_STATUS_WON);
    const std::size_t graphics = view().numBubbleGraphics();

    Bubble& fresh = logic().bubbleAt(3, 3);
    fresh.enable("color_1", fresh.pos());
    EXPECT_EQ(graphic(fresh), nullptr);
    EXPECT_EQ(view().numBubbleGraphics(), graphics);
    // The level-wide events are still handled.
    auto score = makeRecord();
    score->Add("newScore", 1234);
    page().gameChannel().dispatch("score_update", Value(makeEData(score, nullptr)));
    EXPECT_EQ(page().score(), 1234);
    page().gameChannel().dispatch("new_row");
    EXPECT_EQ(play.audio().countPlays("NewrowClip"), 1u);
    view().updateUpcomingBubbles("color_4", 6);
    EXPECT_EQ(ballTexture(*page().upcomingBubbleAt(1)), "color_4");
}

TEST_F(GameViewTest, DisposeRemovesEveryGraphic) {
    start(1, false);
    ASSERT_GT(view().numBubbleGraphics(), 0u);
    std::vector<Handle<upcomingBubble>> kept;
    for (int c = 0; c < 10; ++c) kept.emplace_back(graphic(logic().bubbleAt(0, c)));
    view().Dispose();
    EXPECT_EQ(view().numBubbleGraphics(), 0u);
    for (const auto& h : kept) EXPECT_EQ(h.get(), nullptr);
    // The rules go on without a view.
    Bubble& b = logic().bubbleAt(0, 0);
    b.disable();
    b.enable("color_1", b.pos());
    play.step();
}
