// The playing page in the whole game on the headless backend: the level
// banner, the level's logic and view, the result windows and their answers,
// the burst steps and their sounds, the score display and the new-record
// banner, the pause and sound buttons.
//
// Levels are decided quickly by laying out the field through the logic's
// public API and firing one aimed shot.
//
// The tools' level page (the view's tests play on it) builds its level with
// the page's own assembly; one case here holds the two to the same level.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "display/Sprite.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/SpriteRenderer.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/LevelAssembly.hpp"
#include "game/MainPage.hpp"
#include "game/GameView.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "platform/FlowAds.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PausedWin.hpp"
#include "shell/Tip.hpp"
#include "shell/WindowsBase.hpp"
#include "shell/levelfail.hpp"
#include "tests/shell/ShellFixture.hpp"
#include "tools/GamePlayScene.hpp"
#include "tests/game/AngleToSlot.hpp"

namespace {

using Tavolin::Core::Window::Tip;

class MainPageTest : public ShellFixture {
protected:
    void SetUp() override {
        WindowsBase::ResetWindowIds();
        ShellFixture::SetUp();
    }

    // Steps until pred holds; false after `seconds` of game time without.
    bool runUntil(const std::function<bool()>& pred, double seconds) {
        const int frames = static_cast<int>(seconds / FRAME);
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }

    // From the menu to the game page, its first level banner on show.
    MainPage* enterGame() {
        stage().GoToPage(GameConfig::MAIN_INDEX);
        MainPage* p = nullptr;
        runUntil([&] { return (p = pageAs<MainPage>()) && p->init; }, 2);
        return p;
    }

    // Until that level's logic plays (its banner has gone); null after 5 s
    // without.
    GameLogic* levelStarted(MainPage& p, int level) {
        const auto playing = [&] { return p.gameLogic() && p.gameLogic()->level() == level && !p.LevelTip_Object; };
        return runUntil(playing, 5) ? p.gameLogic() : nullptr;
    }

    // An empty field with `colour` in row 0 at the given columns.
    static void layRow0(GameLogic& logic, const std::string& colour, int fromCol, int toCol) {
        for (int r = 0; r < logic.numRows(); ++r) {
            for (int c = 0; c < logic.numCols(); ++c) {
                Bubble& b = logic.bubbleAt(r, c);
                if (b.enabled()) b.disable();
            }
        }
        for (int c = fromCol; c <= toCol; ++c) put(logic, 0, c, colour);
    }
    static void put(GameLogic& logic, int row, int col, const std::string& colour) {
        Bubble& b = logic.bubbleAt(row, col);
        b.enable(colour, b.pos());
    }

    // Loads the launcher with colour and fires at the slot's centre; steps
    // until the shot has been resolved.
    void fireAt(GameLogic& logic, const std::string& colour, int row, int col) {
        Bubble* shot = logic.currentBubble();
        ASSERT_NE(shot, nullptr);
        shot->enable(colour, logic.shootingArmPos());
        logic.shootingArmAngle(angleToSlot(logic, row, col));
        logic.shoot();
        ASSERT_TRUE(runUntil([&] { return logic.gameStatus() != GameLogic::GAME_STATUS_STARTED || !shot->moving(); }, 3));
    }

    // Every row but the last one full: the next shot lands in the last row.
    static void fillToLastRow(GameLogic& logic) {
        for (int r = 0; r < logic.numRows() - 1; ++r) {
            for (int c = 0; c < logic.numCols(); ++c) {
                Bubble& b = logic.bubbleAt(r, c);
                if (!b.enabled()) b.enable("color_1", b.pos());
            }
        }
    }

    std::vector<double> playTimes(std::string_view clip) const {
        std::vector<double> t;
        for (const auto& r : audio->records()) {
            if (r.isPlay() && r.clip.name() == clip) t.push_back(r.time);
        }
        return t;
    }
};

// A level as it stands when built: the field row by row ("." for an empty
// slot, else the colour's number), the launcher's and the next colour, the
// bottom row as placed and pictured, the view's graphics.
struct LevelPicture {
    std::vector<std::string> field;
    std::string current, upcoming;
    std::vector<std::string> row;
    std::size_t graphics = 0;
};

LevelPicture pictureOf(const LevelAssembly& level) {
    LevelPicture p;
    const GameLogic* logic = level.logic();
    if (!logic || !level.view()) return p;
    for (int r = 0; r < logic->numRows(); ++r) {
        std::string line;
        for (int c = 0; c < logic->numCols(); ++c) {
            const Bubble& b = logic->bubbleAt(r, c);
            line += b.enabled() ? b.type().back() : '.';
        }
        p.field.push_back(line);
    }
    p.current = logic->currentBubbleType();
    p.upcoming = logic->upcomingBubbleType();
    for (int i = 0; i <= IGamePage::NUM_ROW_GRAPHICS; ++i) {
        const upcomingBubble* g = i == 0 ? level.currentBubble() : level.upcomingBubbleAt(i);
        std::ostringstream text;
        if (g) {
            const auto* ball = g->ball();
            text << g->name() << " (" << g->x() << ", " << g->y() << ") x" << g->scaleX() << " "
                 << (ball && ball->node().renderer() ? ball->node().renderer()->texture() : "-");
        }
        p.row.push_back(text.str());
    }
    p.graphics = level.view()->numBubbleGraphics();
    return p;
}

TEST_F(MainPageTest, TheToolsLevelPageBuildsTheLevelThisPageBuildsFromTheSameSeed) {
    struct Case {
        int level;
        std::uint64_t seed;
    };
    for (const Case c : {Case{1, 7}, Case{4, 1}, Case{12, 3}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", seed " + std::to_string(c.seed));
        // One game at a time: the tools' scene runs alone.
        stopGame();
        LevelPicture tool;
        {
            GamePlayScene play(GamePlayScene::readSceneFile(GamePlayScene::defaultScenePath()), c.seed);
            ASSERT_TRUE(play.ok());
            play.page()->startLevel(c.level, 0);
            tool = pictureOf(play.page()->levelAssembly());
        }
        startGame();
        MainPage* p = enterGame();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->LevelTip_Object);
        // The level's rules draw from the page's deal source from the start on.
        p->level(c.level);
        p->dealRandom() = Tavolin::Core::Utils::Pcg32(c.seed);
        p->handleCloseLevelTip();
        ASSERT_NE(p->gameLogic(), nullptr);
        const LevelPicture page = pictureOf(p->levelAssembly());

        ASSERT_FALSE(tool.field.empty());
        EXPECT_EQ(tool.field, page.field);
        EXPECT_EQ(tool.current, page.current);
        EXPECT_EQ(tool.upcoming, page.upcoming);
        EXPECT_EQ(tool.row, page.row);
        EXPECT_EQ(tool.graphics, page.graphics);
    }
}

TEST_F(MainPageTest, EveryFifthBurstOfAShotAddsTheBonusSound) {
    for (const int group : {5, 10}) {
        SCOPED_TRACE("group of " + std::to_string(group));
        restartGame();
        MainPage* p = enterGame();
        ASSERT_NE(p, nullptr);
        GameLogic* logic = levelStarted(*p, 1);
        ASSERT_NE(logic, nullptr);
        // group - 1 in a row and the shot burst; one other bubble stays.
        layRow0(*logic, "color_2", 0, group - 2);
        put(*logic, 0, logic->numCols() - 1, "color_3");
        audio->clearRecords();
        fireAt(*logic, "color_2", 1, group - 2);
        ASSERT_EQ(logic->gameStatus(), GameLogic::GAME_STATUS_STARTED);
        ASSERT_TRUE(runUntil([&] { return p->timeoutObject()->doNum() == 0; }, 2));

        const std::vector<double> bursts = playTimes("BurstClip");
        const std::vector<double> bonus = playTimes("BonusScoreClip");
        ASSERT_EQ(static_cast<int>(bursts.size()), group);
        ASSERT_EQ(static_cast<int>(bonus.size()), group / 5);
        for (std::size_t i = 0; i < bonus.size(); ++i) EXPECT_DOUBLE_EQ(bonus[i], bursts[5 * i + 4]);
        // One score pop-up per burst, all still rising.
        EXPECT_EQ(p->ScoreParent->numChildren(), group);
    }
}

TEST_F(MainPageTest, TheScoreRunsOnIntoTheNextLevel) {
    MainPage* p = enterGame();
    ASSERT_NE(p, nullptr);
    // The banner of level 1 is up; the series as it would stand before
    // level 3.
    p->level(3);
    p->score(2400);
    GameLogic* logic = levelStarted(*p, 3);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->score(), 2400);
    EXPECT_EQ(logic->bubbleTypes().size(), 5u);

    // Ten burst and 28 hanging below them drop: the steps run for 3.7 s,
    // longer than the next level's banner.
    layRow0(*logic, "color_1", 0, 8);
    for (int r = 1; r <= 4; ++r) {
        for (int c = 0; c <= 6; ++c) put(*logic, r, c, "color_3");
    }
    fireAt(*logic, "color_1", 1, 8);
    ASSERT_EQ(logic->gameStatus(), GameLogic::GAME_STATUS_WON);
    const int won = p->score();
    EXPECT_GT(won, 2400);
    GameData& store = GameData::getInstance();
    EXPECT_EQ(store.getHighScore(store.scoreMode_Index), won);
    ASSERT_TRUE(p->LevelClear_Object);
    // "next" at once, while the bursts of the shot are still due: the old
    // scheduler goes with its level and cannot release the next one.
    ASSERT_EQ(p->timeoutObject()->doNum(), 39);  // and the shot's own burst
    p->LevelClear_Object->nextHandle();

    logic = levelStarted(*p, 4);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(p->level(), 4);
    EXPECT_EQ(logic->score(), won);
    EXPECT_EQ(logic->bubbleTypes().size(), 6u);
    step(150);  // past the old steps' end
    EXPECT_EQ(logic, p->gameLogic());
    EXPECT_NE(p->timeoutObject(), nullptr);
    EXPECT_TRUE(p->gameArea()->mouseEnabled());
}

TEST_F(MainPageTest, AgainStartsTheSeriesAtLevelOneWithNoScore) {
    MainPage* p = enterGame();
    ASSERT_NE(p, nullptr);
    p->level(4);
    p->score(900);
    GameLogic* logic = levelStarted(*p, 4);
    ASSERT_NE(logic, nullptr);
    fillToLastRow(*logic);
    fireAt(*logic, "color_2", 0, 4);
    ASSERT_EQ(logic->gameStatus(), GameLogic::GAME_STATUS_LOST);
    EXPECT_EQ(audio->countPlays("LevelFailClip"), 1u);
    // The run entered the (empty) table: its name is asked for first.
    ASSERT_TRUE(p->NameEntry_Object);
    EXPECT_FALSE(p->levelfail_object);
    // Released at once: no scheduler, no input, no game listeners.
    EXPECT_EQ(p->timeoutObject(), nullptr);
    EXPECT_FALSE(p->gameArea()->mouseEnabled());
    EXPECT_TRUE(p->gameChannel().empty());
    ASSERT_TRUE(runUntil([&] { return p->NameEntry_Object && p->NameEntry_Object->takesInput(); }, 2));
    p->NameEntry_Object->keepOffered();
    ASSERT_TRUE(runUntil([&] { return p->levelfail_object && !p->NameEntry_Object; }, 2));

    p->levelfail_object->againHandle();
    ASSERT_TRUE(runUntil([&] { return !p->levelfail_object; }, 2));
    EXPECT_EQ(p->level(), 1);
    EXPECT_EQ(p->score(), 0);
    EXPECT_EQ(p->scoreNum->currentScore, 0);
    EXPECT_EQ(p->levelNum->currentScore, 1);
    logic = levelStarted(*p, 1);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->score(), 0);
    EXPECT_EQ(logic->bubbleTypes().size(), 4u);
}

TEST(MainPageScore, CountsUpInStepsOfFiveBelow150ElseAThirtieth) {
    struct Case {
        int increase, step;
    };
    for (const Case c : {Case{1, 5}, Case{100, 5}, Case{149, 5}, Case{150, 5}, Case{300, 10}, Case{3000, 100}}) {
        EXPECT_EQ(LevelAssembly::countUpStep(c.increase), c.step) << "increase " << c.increase;
    }
}

TEST_F(MainPageTest, TheNewRecordBannerShowsOnceAndNotForAFirstBest) {
    struct Case {
        int storedBest;
        std::vector<int> scores;
        std::vector<bool> banner;  // a toast is open right after each score
    };
    for (const Case& c : {Case{0, {50, 400}, {false, false}}, Case{1000, {900, 1100, 1500}, {false, true, false}}}) {
        SCOPED_TRACE("stored best " + std::to_string(c.storedBest));
        restartGame();
        GameData::getInstance().saveHighSore(0, c.storedBest, false);
        MainPage* p = enterGame();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(levelStarted(*p, 1), nullptr);
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            p->score(c.scores[i]);
            EXPECT_EQ(WindowsBase::ContainWindow(Tip::WindowId), c.banner[i]) << "score " << c.scores[i];
            // The toast has left before the next score.
            ASSERT_TRUE(runUntil([] { return !WindowsBase::ContainWindow(Tip::WindowId); }, 3));
        }
        EXPECT_TRUE(p->newRecord);
        EXPECT_EQ(p->highscores, c.scores.back());
    }
}

TEST_F(MainPageTest, PauseWaitsForTheBurstsThenResumesOrLeavesForTheMenu) {
    MainPage* p = enterGame();
    ASSERT_NE(p, nullptr);
    GameLogic* logic = levelStarted(*p, 1);
    ASSERT_NE(logic, nullptr);
    // Three of colour 1 burst; the rest stays on the ceiling.
    layRow0(*logic, "color_1", 0, 1);
    for (int c = 3; c < logic->numCols(); ++c) logic->bubbleAt(0, c).enable("color_2", logic->bubbleAt(0, c).pos());
    fireAt(*logic, "color_1", 0, 2);
    ASSERT_EQ(logic->gameStatus(), GameLogic::GAME_STATUS_STARTED);
    ASSERT_GT(p->timeoutObject()->doNum(), 0);

    tap(*p->HomeBtn.get());
    EXPECT_FALSE(p->PausedWin_Object) << "no pause while bursts are pending";
    ASSERT_TRUE(runUntil([&] { return p->timeoutObject()->doNum() == 0; }, 2));
    ASSERT_TRUE(runUntil([&] { return !p->HomeBtn->blocked(); }, 1));

    tap(*p->HomeBtn.get());
    ASSERT_TRUE(p->PausedWin_Object);
    EXPECT_FALSE(p->gameArea()->mouseEnabled());
    EXPECT_FALSE(p->HomeBtn->mouseEnabled());
    // A second press while the window is open opens none.
    p->HomeBtnHandle();
    int pauseWindows = 0;
    for (int i = 0; i < p->numChildren(); ++i) pauseWindows += dynamic_cast<PausedWin*>(p->getChildAt(i)) != nullptr;
    EXPECT_EQ(pauseWindows, 1);

    p->PausedWin_Object->rsumeHandle();
    ASSERT_TRUE(runUntil([&] { return !p->PausedWin_Object; }, 2));
    ASSERT_TRUE(p->gameArea()->mouseEnabled());
    EXPECT_TRUE(p->HomeBtn->mouseEnabled());
    // The pointer aims again (released below the launcher: no shot).
    const float before = logic->shootingArmAngle();
    backend->press(240, 300);
    step();
    backend->move(340, 400);
    step(2);
    backend->release(340, 700);
    step();
    EXPECT_NE(logic->shootingArmAngle(), before);
    EXPECT_FLOAT_EQ(p->shootingArm()->rotation(), logic->shootingArmAngle());
    EXPECT_FALSE(logic->currentBubble()->moving());

    p->HomeBtnHandle();
    ASSERT_TRUE(p->PausedWin_Object);
    p->PausedWin_Object->menuHandle();
    // The music, paused on the game page, starts again when it goes.
    const std::size_t musicPlays = audio->countPlays("music");
    ASSERT_TRUE(runUntil([&] { return pageAs<MenuPage>() != nullptr && pageAs<MenuPage>()->init; }, 3));
    EXPECT_EQ(pageAs<MainPage>(), nullptr);
    EXPECT_EQ(audio->countPlays("music"), musicPlays + 1);
}

TEST_F(MainPageTest, TheSoundButtonSwitchesSoundAndMusicTogether) {
    MainPage* p = enterGame();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->SoundX.get(), nullptr);
    GameData& store = GameData::getInstance();
    for (const bool expected : {false, true}) {
        audio->clearRecords();
        tap(*p->SoundBtn.get());
        EXPECT_EQ(store.sound, expected);
        EXPECT_EQ(store.music, expected);
        EXPECT_EQ(p->SoundX->activeSelf(), !expected);
        EXPECT_EQ(audio->countPlays("ButtonClip"), 1u);
        ASSERT_TRUE(runUntil([&] { return !p->SoundBtn->blocked(); }, 1));
    }
}

}  // namespace
