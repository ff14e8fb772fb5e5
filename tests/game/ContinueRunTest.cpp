// The whole game headless: a run quit in the middle of a level goes on after
// a restart exactly where it was, and its next shot plays out as it would
// have without the quit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "game/SimBot.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

class ContinueRunTest : public ShellFixture {
protected:
    static constexpr std::uint64_t SEED = 11;
    static constexpr int SHOTS = 4;

    bool runUntil(const std::function<bool()>& pred, double seconds) {
        const int frames = static_cast<int>(seconds / FRAME);
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            step();
        }
        return pred();
    }

    MainPage* enterGame(const Hashtable* para = nullptr) {
        stage().GoToPage(GameConfig::MAIN_INDEX, para);
        MainPage* p = nullptr;
        runUntil([&] { return (p = pageAs<MainPage>()) && p->init; }, 2);
        return p;
    }

    // Level 2 begun on a fixed random source, as a new series.
    GameLogic* startLevel2(MainPage& p) {
        EXPECT_TRUE(p.LevelTip_Object);
        p.level(2);
        scene().random() = Tavolin::Core::Utils::Pcg32(SEED);
        p.handleCloseLevelTip();
        return p.gameLogic();
    }

    // One shot where the built-in player aims (the same field, the same
    // aim), played until it rests again.
    void shoot(MainPage& p) {
        GameLogic* logic = p.gameLogic();
        ASSERT_NE(logic, nullptr);
        ASSERT_TRUE(logic->canShoot());
        logic->shootingArmAngle(SimBot().chooseAngle(*logic));
        logic->shoot();
        ASSERT_TRUE(runUntil([&] { return logic->gameStatus() != GameLogic::GAME_STATUS_STARTED || logic->canShoot(); }, 5));
        ASSERT_EQ(logic->gameStatus(), GameLogic::GAME_STATUS_STARTED) << "the chosen shots keep the level running";
    }

    struct State {
        GameLogic::RestPoint field;
        int score = 0;
        int level = 0;
        bool operator==(const State&) const = default;
    };
    static State stateOf(const MainPage& p) {
        const GameLogic* logic = p.gameLogic();
        return logic ? State{logic->restPoint(), logic->score(), logic->level()} : State{};
    }
};

TEST_F(ContinueRunTest, ARunQuitAfterThreeShotsGoesOnWhereItWas) {
    // Without the quit: four shots.
    std::vector<State> reference;
    {
        MainPage* p = enterGame();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(startLevel2(*p), nullptr);
        for (int i = 0; i < SHOTS; ++i) {
            shoot(*p);
            reference.push_back(stateOf(*p));
        }
    }
    ASSERT_NE(reference[2], reference[3]);
    ASSERT_GT(reference[2].score, 0) << "shots that score, so the score is kept too";

    // Three shots, then the game closes mid-level.
    restartGame();
    prefs.deleteKey(RunStore::KEY);
    {
        MainPage* p = enterGame();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(startLevel2(*p), nullptr);
        for (int i = 0; i < 3; ++i) shoot(*p);
        ASSERT_EQ(stateOf(*p), reference[2]);
    }
    restartGame();
    ASSERT_TRUE(RunStore(prefs).hasRun());
    EXPECT_GE(RunStore(prefs).furthestLevel(), 2);

    // Continue: the level is on at once, no banner, the field as it was.
    const Hashtable go{{MainPage::CONTINUE_PARA, true}};
    MainPage* p = enterGame(&go);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->LevelTip_Object);
    ASSERT_NE(p->gameLogic(), nullptr);
    const State continued = stateOf(*p);
    EXPECT_EQ(continued.field.cells, reference[2].field.cells);
    EXPECT_EQ(continued.field.current, reference[2].field.current);
    EXPECT_EQ(continued.field.upcoming, reference[2].field.upcoming);
    EXPECT_EQ(continued.field.numMissed, reference[2].field.numMissed);
    EXPECT_EQ(continued.field.missesUntilNewRow, reference[2].field.missesUntilNewRow);
    EXPECT_EQ(continued.score, reference[2].score);
    EXPECT_EQ(continued.level, 2);
    EXPECT_EQ(p->score(), reference[2].score);
    EXPECT_EQ(p->level(), 2);

    // The fourth shot as without the quit.
    shoot(*p);
    EXPECT_EQ(stateOf(*p), reference[3]);
}

TEST_F(ContinueRunTest, ALostLevelEndsTheRunAndEntersItInTheTable) {
    prefs.setString("LastName", "Zoë");
    MainPage* p = enterGame();
    ASSERT_NE(p, nullptr);
    GameLogic* logic = startLevel2(*p);
    ASSERT_NE(logic, nullptr);
    shoot(*p);
    ASSERT_TRUE(RunStore(prefs).hasRun());
    // Every row but the last full, of a colour the launcher's bubble is not
    // (so nothing bursts): the next shot lands in the losing line.
    const std::string fill = logic->currentBubble()->type() == "color_1" ? "color_2" : "color_1";
    for (int r = 0; r < logic->numRows() - 1; ++r) {
        for (int c = 0; c < logic->numCols(); ++c) {
            Bubble& b = logic->bubbleAt(r, c);
            if (!b.enabled()) b.enable(fill, b.pos());
        }
    }
    const int score = logic->score();
    logic->shootingArmAngle(0);
    logic->shoot();
    ASSERT_TRUE(runUntil([&] { return logic->gameStatus() == GameLogic::GAME_STATUS_LOST; }, 5));
    EXPECT_FALSE(RunStore(prefs).hasRun());
    const std::vector<Engine::ScoreEntry> table = GameData::getInstance().scoreTable().entries();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].name, "Zoë");
    EXPECT_EQ(table[0].score, score);
    EXPECT_EQ(table[0].level, 2);
}

TEST_F(ContinueRunTest, NothingToContinueOrAnUnreadableRunStartsANewSeries) {
    for (const char* stored : {static_cast<const char*>(nullptr), "{\"format\":0}", "damaged"}) {
        SCOPED_TRACE(stored ? stored : "nothing stored");
        restartGame();
        prefs.deleteKey(RunStore::KEY);
        if (stored) prefs.setString(RunStore::KEY, stored);
        const Hashtable go{{MainPage::CONTINUE_PARA, true}};
        MainPage* p = enterGame(&go);
        ASSERT_NE(p, nullptr);
        // The first level's banner, as for a new game.
        EXPECT_TRUE(p->LevelTip_Object);
        EXPECT_EQ(p->level(), 1);
        EXPECT_FALSE(prefs.hasKey(RunStore::KEY));
    }
}

}  // namespace
