// Playing the game page without the pointer, and the pointer's own fixes,
// in the whole game on the headless backend: the seed decides the deal; a
// level played to its end by keyboard alone and by controller alone (the
// simulator's aiming bot chooses each angle, the keys turn the launcher
// there); the pause keys; the swap; a focus loss in the middle of an aim;
// presses that begin on the launcher or end in the frame they began.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/Random.hpp"
#include "data/GameConfig.hpp"
#include "engine/KeyEvent.hpp"
#include "engine/Node.hpp"
#include "engine/PointerEvent.hpp"
#include "engine/SpriteRenderer.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/GameView.hpp"
#include "game/MainPage.hpp"
#include "game/PlayKeys.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "shell/PausedWin.hpp"
#include "tests/app/GameFlowFixture.hpp"
#include "game/SimBot.hpp"
#include "tests/game/AngleToSlot.hpp"

namespace {

using Engine::Key;

// Design positions of the launcher and the next bubble (the page's layout).
constexpr float kArmX = 240, kArmY = 656;
constexpr float kPreviewX = 298, kPreviewY = 656;

class PlayControlsTest : public GameFlowFixture {
protected:
    // A key pressed and let go within one frame: the fine step of a turn
    // key, one shot of a fire key.
    void press(Key k) {
        backend->keyDown(k);
        backend->keyUp(k);
        step();
    }
    // As the app's frame does: the frame runs, then the stage hears of the
    // focus loss the backend reported.
    void loseFocus() {
        backend->loseFocus();
        step();
        if (backend->takeFocusLoss()) stage().OnApplicationFocus(false);
    }
    // A point of the page (design units) on the screen, pressed, moved to
    // or released.
    void pointer(Engine::PointerEvent::Kind kind, float x, float y) {
        const Engine::Vec2 p = toScreen(x, y);
        if (kind == Engine::PointerEvent::Kind::Press) backend->press(p.x, p.y);
        if (kind == Engine::PointerEvent::Kind::Move) backend->move(p.x, p.y);
        if (kind == Engine::PointerEvent::Kind::Release) backend->release(p.x, p.y);
    }

    // The first level running with its launcher loaded.
    MainPage* readyPage() {
        MainPage* p = playFromMenu();
        if (!p || !levelRunning(*p) || !runUntil([&] { return readyToShoot(*p); }, 600)) return nullptr;
        return p;
    }
    static float angle(const MainPage& p) { return p.gameLogic()->shootingArmAngle(); }
    static bool flying(const MainPage& p) { return p.gameLogic()->currentBubble()->moving(); }
    static bool over(const MainPage& p) { return p.LevelClear_Object.get() || p.levelfail_object.get(); }

    // Turns the launcher to target: a turn held while far off (by the keys,
    // or the stick when there is one), then fine steps.
    bool turnTo(MainPage& p, float target, Key left, Key right, bool stick) {
        for (int round = 0; round < 400; ++round) {
            const float off = target - angle(p);
            if (std::abs(off) <= PlayKeys::STEP / 2) return true;
            if (std::abs(off) <= 3) {
                press(off > 0 ? right : left);
                continue;
            }
            const float sign = off > 0 ? 1.0f : -1.0f;
            const auto far = [&] { return (target - angle(p)) * sign > 2; };
            if (stick) {
                backend->stick(off > 0 ? 1.0f : -1.0f);
            } else {
                backend->keyDown(off > 0 ? right : left);
            }
            for (int f = 0; f < 600 && far(); ++f) step();
            if (stick) {
                backend->stick(0);
            } else {
                backend->keyUp(off > 0 ? right : left);
            }
            step();
        }
        return false;
    }

    // The level from its first shot to its result window, every shot aimed
    // and fired by keys or buttons alone; the shots fired, or -1 when the
    // level did not end.
    int playToTheEnd(MainPage& p, Key left, Key right, Key fire, bool stick) {
        const SimBot bot;
        for (int shots = 0; shots < 300; ++shots) {
            if (!runUntil([&] { return readyToShoot(p) || over(p); }, 900)) return -1;
            if (over(p)) return shots;
            const float target =
                std::clamp(bot.chooseAngle(*p.gameLogic()), -GameView::KEY_AIM_LIMIT, GameView::KEY_AIM_LIMIT);
            if (!turnTo(p, target, left, right, stick)) return -1;
            press(fire);
            if (!flying(p)) return -1;
        }
        return -1;
    }

    // The texture of a bottom-row graphic's ball ("" without one).
    static std::string ballOf(const upcomingBubble* g) {
        const auto* ball = g ? g->ball() : nullptr;
        const Engine::SpriteRenderer* r = ball ? ball->node().renderer() : nullptr;
        return r ? r->texture() : "";
    }
    // The launcher's graphic (the shot bubble's).
    static upcomingBubble* launcherGraphic(const MainPage& p) {
        return p.gameView()->bubbleGraphic(*p.gameLogic()->currentBubble());
    }
    // Shots straight up until the launcher and the preview differ in
    // colour (a swap of two equal bubbles shows nothing).
    bool twoColours(MainPage& p) {
        for (int i = 0; i < 12; ++i) {
            const GameLogic& logic = *p.gameLogic();
            if (logic.currentBubbleType() != logic.upcomingBubbleType()) return true;
            press(Key::Space);
            if (!runUntil([&] { return readyToShoot(p) || over(p); }, 900) || over(p)) return false;
        }
        return false;
    }
};

// The deal of level 1 comes from the seed the game starts with: the same
// seed twice deals the same field and bubbles, another seed another one.
TEST_F(PlayControlsTest, TheSeedAtTheStartDecidesTheLevelOneDeal) {
    const auto dealOf = [&](std::uint64_t seed) {
        restartGame();
        // As the app seeds it, before anything of the game has drawn.
        scene().random() = Tavolin::Core::Utils::Pcg32(seed);
        MainPage* p = readyPage();
        std::string deal;
        if (!p) return deal;
        const GameLogic& logic = *p->gameLogic();
        for (int r = 0; r < logic.numRows(); ++r) {
            for (int c = 0; c < logic.numCols(); ++c) {
                const Bubble& b = logic.bubbleAt(r, c);
                deal += b.enabled() ? b.type().back() : '.';
            }
        }
        return deal + " " + logic.currentBubbleType() + " " + logic.upcomingBubbleType();
    };
    const std::string first = dealOf(20261225);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(dealOf(20261225), first);
    EXPECT_NE(dealOf(4242), first);
}

// Keys turn the launcher as the pointer does (the arm picture with the
// logic's aim): a press a fine step, a hold sweeping after a moment,
// faster with Shift, the controller's stick by how far it is pushed, and
// never beyond the limit either way.
TEST_F(PlayControlsTest, TheKeysTurnTheLauncherWithinTheLimits) {
    MainPage* p = readyPage();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(angle(*p), 0);
    press(Key::Right);
    EXPECT_FLOAT_EQ(angle(*p), PlayKeys::STEP);
    press(Key::PadLeft);
    press(Key::PadLeft);
    EXPECT_FLOAT_EQ(angle(*p), -PlayKeys::STEP);
    EXPECT_FLOAT_EQ(p->shootingArm()->rotation(), -PlayKeys::STEP);

    // One second held: the step, then the sweep after the hold delay.
    backend->keyDown(Key::Right);
    stepSeconds(1.0);
    backend->keyUp(Key::Right);
    step();
    const float slow = angle(*p) + PlayKeys::STEP;
    EXPECT_NEAR(slow, PlayKeys::STEP + PlayKeys::TURN_SPEED * (1.0 - PlayKeys::HOLD_DELAY), 1.0);

    backend->keyDown(Key::Shift);
    backend->keyDown(Key::Right);
    stepSeconds(3.0);
    EXPECT_FLOAT_EQ(angle(*p), GameView::KEY_AIM_LIMIT);
    EXPECT_FLOAT_EQ(p->shootingArm()->rotation(), GameView::KEY_AIM_LIMIT);
    backend->keyUp(Key::Right);
    backend->keyUp(Key::Shift);
    step();

    const float before = angle(*p);
    backend->stick(-0.5f);
    stepSeconds(1.0);
    backend->stick(0);
    step();
    EXPECT_NEAR(angle(*p), before - 0.5f * PlayKeys::STICK_TURN_SPEED, 1.5);
    backend->stick(-1.0f);
    stepSeconds(4.0);
    EXPECT_FLOAT_EQ(angle(*p), -GameView::KEY_AIM_LIMIT);
    EXPECT_FALSE(flying(*p));  // turning never fires
}

// A whole level by keyboard alone, and one by controller alone: the bot's
// angles reached by turning, every shot fired by a key, until the level's
// result window opens.
TEST_F(PlayControlsTest, ALevelIsPlayedToItsEndByKeyboardAloneAndByControllerAlone) {
    struct Way {
        const char* name;
        Key left, right, fire;
        bool stick;
    };
    for (const Way& way : {Way{"keyboard", Key::Left, Key::Right, Key::Space, false},
                           Way{"controller", Key::PadLeft, Key::PadRight, Key::PadA, true}}) {
        SCOPED_TRACE(way.name);
        restartGame();
        MainPage* p = readyPage();
        ASSERT_NE(p, nullptr);
        audio->clearRecords();
        const int shots = playToTheEnd(*p, way.left, way.right, way.fire, way.stick);
        ASSERT_GT(shots, 0);
        EXPECT_EQ(audio->countPlays("ShootClip"), static_cast<std::size_t>(shots));
        EXPECT_NE(p->LevelClear_Object.get(), nullptr) << "the bot's angles clear level 1";
        EXPECT_FALSE(scene().pointerIsDown());
    }
}

// The pause keys open the pause window as its button does (with the
// button's sound, the field taking no input behind it); no key fires
// while it is open; P and Start close it again, and the resume fires
// nothing.
TEST_F(PlayControlsTest, ThePauseKeysPauseAndResumeWithoutAShot) {
    struct Case {
        Key pause, fire, resume;
    };
    for (const Case c : {Case{Key::Escape, Key::Space, Key::P}, Case{Key::P, Key::Enter, Key::P},
                         Case{Key::PadStart, Key::PadA, Key::PadStart}, Case{Key::PadB, Key::PadA, Key::PadStart}}) {
        SCOPED_TRACE("pause key " + std::to_string(static_cast<int>(c.pause)));
        restartGame();
        MainPage* p = readyPage();
        ASSERT_NE(p, nullptr);
        audio->clearRecords();
        press(c.pause);
        ASSERT_NE(p->PausedWin_Object.get(), nullptr);
        EXPECT_EQ(audio->countPlays("ButtonClip"), 1u);
        EXPECT_FALSE(p->gameArea()->mouseEnabled());
        press(c.resume);  // not before the window is in, as its button
        settle();
        ASSERT_NE(p->PausedWin_Object.get(), nullptr);
        press(c.fire);
        press(Key::Right);
        EXPECT_FALSE(flying(*p));
        EXPECT_EQ(angle(*p), 0);

        press(c.resume);
        settle();
        EXPECT_EQ(p->PausedWin_Object.get(), nullptr);
        EXPECT_TRUE(p->gameArea()->mouseEnabled());
        stepSeconds(0.5);
        EXPECT_FALSE(flying(*p));
        EXPECT_EQ(audio->countPlays("ShootClip"), 0u);
        press(c.fire);
        EXPECT_TRUE(flying(*p));
    }
}

// Tab, S, the controller's X and a press on the next bubble exchange the
// launcher's bubble and the next one while it rests, with the button's
// sound and a glide from the preview; a swap draws nothing from the deal
// and is refused while a shot flies.
TEST_F(PlayControlsTest, TheSwapExchangesTheTwoBubblesAndNeverDuringAFlight) {
    struct Case {
        const char* name;
        Key key;
        bool pointer;
    };
    for (const Case c : {Case{"tab", Key::Tab, false}, Case{"s", Key::S, false}, Case{"pad x", Key::PadX, false},
                         Case{"a press on the next bubble", Key::Count, true}}) {
        SCOPED_TRACE(c.name);
        restartGame();
        MainPage* p = readyPage();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(twoColours(*p));
        const auto doSwap = [&] {
            if (c.pointer) {
                pointer(Engine::PointerEvent::Kind::Press, kPreviewX + 5, kPreviewY - 5);
                step();
                pointer(Engine::PointerEvent::Kind::Release, kPreviewX + 5, kPreviewY - 5);
                step();
            } else {
                press(c.key);
            }
        };
        GameLogic& logic = *p->gameLogic();
        const std::string current = logic.currentBubbleType(), next = logic.upcomingBubbleType();
        const std::string launcherBall = ballOf(launcherGraphic(*p)), previewBall = ballOf(p->upcomingBubbleAt(1));
        ASSERT_NE(launcherBall, previewBall);
        Tavolin::Core::Utils::Pcg32 deal = p->dealRandom();
        audio->clearRecords();

        doSwap();
        EXPECT_EQ(logic.currentBubbleType(), next);
        EXPECT_EQ(logic.upcomingBubbleType(), current);
        EXPECT_EQ(audio->countPlays("ButtonClip"), 1u);
        EXPECT_EQ(p->dealRandom().next(), deal.next()) << "a swap draws no colour";
        EXPECT_FALSE(flying(*p)) << "a press on the next bubble does not shoot";
        stepSeconds(0.6);
        upcomingBubble* launcher = launcherGraphic(*p);
        EXPECT_EQ(ballOf(launcher), previewBall);
        EXPECT_EQ(ballOf(p->upcomingBubbleAt(1)), launcherBall);
        // The glide has ended at the launcher.
        const float w = p->gameView()->fieldScale();
        EXPECT_NEAR(launcher->x(), logic.currentBubble()->pos().x() * w, 0.01);
        EXPECT_NEAR(launcher->y(), logic.currentBubble()->pos().y() * w, 0.01);

        doSwap();
        EXPECT_EQ(logic.currentBubbleType(), current);

        // Fired, then the swap while the bubble flies: nothing changes.
        press(Key::Space);
        ASSERT_TRUE(flying(*p));
        audio->clearRecords();
        doSwap();
        EXPECT_EQ(logic.upcomingBubbleType(), next);
        EXPECT_EQ(audio->countPlays("ButtonClip"), 0u);
    }
}

// The window losing the focus in the middle of an aim: the press ends
// without a shot, the pause window opens as its button would, and the
// resume fires nothing.
TEST_F(PlayControlsTest, AFocusLossWhileAimingFiresNothingAndPauses) {
    MainPage* p = readyPage();
    ASSERT_NE(p, nullptr);
    audio->clearRecords();
    pointer(Engine::PointerEvent::Kind::Press, 240, 300);
    step();
    pointer(Engine::PointerEvent::Kind::Move, 340, 300);
    step();
    const float aimed = angle(*p);
    EXPECT_GT(aimed, 10);

    loseFocus();
    ASSERT_NE(p->PausedWin_Object.get(), nullptr);
    EXPECT_EQ(audio->countPlays("ButtonClip"), 1u);
    stepSeconds(1.0);
    EXPECT_FALSE(flying(*p));
    EXPECT_EQ(audio->countPlays("ShootClip"), 0u);
    EXPECT_FLOAT_EQ(angle(*p), aimed);
    // The player's release after coming back reaches nothing.
    pointer(Engine::PointerEvent::Kind::Release, 340, 300);
    step();
    EXPECT_FALSE(flying(*p));

    tap(*p->PausedWin_Object.get()->resumeBtn.get());
    settle();
    EXPECT_EQ(p->PausedWin_Object.get(), nullptr);
    stepSeconds(0.5);
    EXPECT_FALSE(flying(*p));
    EXPECT_EQ(audio->countPlays("ShootClip"), 0u);
}

// A pause by key in the middle of a drag ends the drag: its release,
// during the pause or after the resume, shoots nothing.
TEST_F(PlayControlsTest, APauseByKeyInTheMiddleOfADragEndsItWithoutAShot) {
    for (const bool releaseAfterResume : {false, true}) {
        SCOPED_TRACE(releaseAfterResume ? "released after the resume" : "released during the pause");
        restartGame();
        MainPage* p = readyPage();
        ASSERT_NE(p, nullptr);
        audio->clearRecords();
        pointer(Engine::PointerEvent::Kind::Press, 240, 300);
        step();
        pointer(Engine::PointerEvent::Kind::Move, 140, 300);
        step();
        press(Key::Escape);
        ASSERT_NE(p->PausedWin_Object.get(), nullptr);
        settle();
        if (!releaseAfterResume) pointer(Engine::PointerEvent::Kind::Release, 140, 300);
        press(Key::P);
        settle();
        ASSERT_EQ(p->PausedWin_Object.get(), nullptr);
        if (releaseAfterResume) pointer(Engine::PointerEvent::Kind::Release, 140, 300);
        stepSeconds(0.5);
        EXPECT_EQ(audio->countPlays("ShootClip"), 0u);
    }
}

// A focus loss while the last shot's bursts still play: the pause button
// would do nothing then, so the pause waits until they are done.
TEST_F(PlayControlsTest, AFocusLossDuringTheBurstsPausesOnceTheyAreDone) {
    MainPage* p = readyPage();
    ASSERT_NE(p, nullptr);
    GameLogic& logic = *p->gameLogic();
    // Row 0: two of a colour and another colour at the far end; the shot
    // of the first colour into row 0 bursts three.
    for (int r = 0; r < logic.numRows(); ++r) {
        for (int c = 0; c < logic.numCols(); ++c) {
            if (logic.bubbleAt(r, c).enabled()) logic.bubbleAt(r, c).disable();
        }
    }
    const auto put = [&](int col, const char* colour) {
        Bubble& b = logic.bubbleAt(0, col);
        b.enable(colour, b.pos());
    };
    put(0, "color_2");
    put(1, "color_2");
    put(logic.numCols() - 1, "color_3");
    logic.currentBubble()->enable("color_2", logic.shootingArmPos());
    logic.shootingArmAngle(angleToSlot(logic, 0, 2));
    press(Key::Enter);
    ASSERT_TRUE(runUntil([&] { return !flying(*p) && p->timeoutObject()->doNum() > 0; }, 300));

    loseFocus();
    EXPECT_EQ(p->PausedWin_Object.get(), nullptr);
    ASSERT_TRUE(runUntil([&] { return p->PausedWin_Object.get() != nullptr; }, 120));
    EXPECT_EQ(p->timeoutObject()->doNum(), 0);
}

// Presses that used to do nothing or the wrong thing: a press and its
// release in one frame shoot where the press was; a drag may begin on the
// launcher (below the field's own rectangle); a press and release on the
// launcher itself shoot nothing.
TEST_F(PlayControlsTest, APressAimsAtOnceAndADragMayStartOnTheLauncher) {
    const auto towards = [](float x, float y) {
        return static_cast<float>(-std::atan((x - kArmX) / (y - kArmY)) * 57.295776);
    };
    MainPage* p = readyPage();
    ASSERT_NE(p, nullptr);

    pointer(Engine::PointerEvent::Kind::Press, 340, 300);
    pointer(Engine::PointerEvent::Kind::Release, 340, 300);
    step();
    ASSERT_TRUE(flying(*p));
    EXPECT_NEAR(angle(*p), towards(340, 300), 0.01);
    EXPECT_GT(p->gameLogic()->currentBubble()->speed().x(), 0);

    ASSERT_TRUE(runUntil([&] { return readyToShoot(*p); }, 900));
    pointer(Engine::PointerEvent::Kind::Press, kArmX, kArmY + 4);
    step();
    pointer(Engine::PointerEvent::Kind::Release, kArmX + 2, kArmY);
    step();
    EXPECT_FALSE(flying(*p)) << "a release at the launcher does not shoot";

    const float before = angle(*p);
    pointer(Engine::PointerEvent::Kind::Press, kArmX, kArmY + 4);
    step();
    EXPECT_EQ(angle(*p), before) << "the launcher is below the aiming limit";
    pointer(Engine::PointerEvent::Kind::Move, 140, 400);
    step();
    EXPECT_NEAR(angle(*p), towards(140, 400), 0.01);
    pointer(Engine::PointerEvent::Kind::Release, 140, 400);
    step();
    EXPECT_TRUE(flying(*p));
    EXPECT_LT(p->gameLogic()->currentBubble()->speed().x(), 0);
}

}  // namespace
