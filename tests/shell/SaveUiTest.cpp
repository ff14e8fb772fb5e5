// What the player sees of the kept runs and the table of the best runs, the
// whole game on the headless backend: the menu's continue button, which is
// there exactly while a run is kept and goes on with it, and the high-score
// page's table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "engine/Node.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/HighPage.hpp"
#include "shell/MenuPage.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

using Engine::Key;

class SaveUiTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        settle();
    }

    // A level begun from the menu's play button and left at its first rest:
    // the run the store keeps.
    GameLogic::RestPoint keepARun() {
        MainPage* p = play();
        if (!p) return {};
        EXPECT_TRUE(RunStore(prefs).hasRun());
        return p->gameLogic() ? p->gameLogic()->restPoint() : GameLogic::RestPoint{};
    }
    static bool shown(const Tavolin::Core::Display::SimpleButton* b) { return KeyButtons::focusable(b); }
};

TEST_F(SaveUiTest, WithoutAKeptRunTheMenuHasNoContinueButton) {
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->ContinueButton.get(), nullptr) << "the template has one";
    EXPECT_FALSE(shown(menu->ContinueButton.get()));
    key(Key::Down);  // the ring shows on the first button: play, as before
    EXPECT_EQ(focus().ringButton(), menu->PlayButton.get());
}

TEST_F(SaveUiTest, AKeptRunIsContinuedFromTheMenuByTheFirstFocusedButton) {
    const float playYWithout = pageAs<MenuPage>()->PlayButton.get()->y();
    const GameLogic::RestPoint kept = keepARun();
    ASSERT_FALSE(kept.cells.empty());
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(shown(menu->ContinueButton.get()));
    // It heads the column; the others close up below it.
    EXPECT_LT(menu->ContinueButton.get()->y(), menu->PlayButton.get()->y());
    EXPECT_GT(menu->PlayButton.get()->y(), playYWithout);
    EXPECT_LT(menu->QuitButton.get()->y(), menu->buttomkuang.get()->y());

    key(Key::Enter);  // shows the ring on continue and presses it
    MainPage* p = nullptr;
    ASSERT_TRUE(runUntil([&] { return (p = pageAs<MainPage>()) && p->init && p->gameLogic(); }, 200));
    EXPECT_FALSE(p->LevelTip_Object) << "no banner: the level goes on";
    const GameLogic::RestPoint continued = p->gameLogic()->restPoint();
    EXPECT_EQ(continued.cells, kept.cells);
    EXPECT_EQ(continued.current, kept.current);
    EXPECT_EQ(continued.upcoming, kept.upcoming);
}

TEST_F(SaveUiTest, TheContinueButtonGoesWithTheRunItOffered) {
    keepARun();
    RunStore(prefs).clear();
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(shown(menu->ContinueButton.get()));
}

// The high-score page's table: the ten best, best first, an eleventh weaker
// run left out, the player's own best marked, any UTF-8 name shown (the
// letters the font lacks as blanks, the line break "@" too).
TEST_F(SaveUiTest, TheHighScorePageShowsTheTenBestRunsAndTheOwnBest) {
    GameData& store = GameData::getInstance();
    store.playerName("Zoë 😀");
    for (int i = 0; i < 10; ++i) {
        const std::string name = i == 3 ? "Zoë 😀" : i == 5 ? "A@B" : "P" + std::to_string(i);
        ASSERT_GE(store.scoreTable().offer({name, 1000 + 100 * i, 1 + i, 1700000000 + i}), 0);
    }
    EXPECT_EQ(store.scoreTable().offer({"LATE", 999, 1, 1800000000}), -1);
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    const std::vector<std::string> expected = {
        "1.|P9|1900|L10", "2.|P8|1800|L9", "3.|P7|1700|L8", "4.|P6|1600|L7", "5.|A B|1500|L6",
        "6.|P4|1400|L5",  "7.|Zoë 😀|1300|L4", "8.|P2|1200|L3", "9.|P1|1100|L2", "10.|P0|1000|L1"};
    EXPECT_EQ(high->tableRows, expected);
    EXPECT_EQ(high->ownRow, 6);
    // Without the host's own leaderboard the table is the leaderboard.
    EXPECT_FALSE(shown(high->RankButton.get()));
    EXPECT_TRUE(shown(high->MenuButton.get()));
}

TEST_F(SaveUiTest, TableNamesAreCutByCharacterNeverInsideOne) {
    EXPECT_EQ(HighPage::shownName(""), "");
    EXPECT_EQ(HighPage::shownName("ëëëëëëëëëëëëëë"), "ëëëëëëëëëëëë");
    EXPECT_EQ(HighPage::shownName("😀😀😀😀😀😀😀😀😀😀😀😀😀"), "😀😀😀😀😀😀😀😀😀😀😀😀");
    EXPECT_EQ(HighPage::shownName("@@"), "  ");
}

TEST_F(SaveUiTest, AnEmptyTableSaysSo) {
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->tableRows, std::vector<std::string>{"NO RUNS YET"});
    EXPECT_EQ(high->ownRow, -1);
}

}  // namespace
