// What the player sees of the kept runs and the table of the best runs, the
// whole game on the headless backend: the menu's continue button, which is
// there exactly while a run is kept and goes on with it.
#include <gtest/gtest.h>

#include <functional>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "engine/Node.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "shell/KeyFocus.hpp"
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
    void settle() { stepSeconds(0.8); }
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) step();
        return cond();
    }
    KeyFocus& focus() { return *stage().keyFocus(); }

    // A level begun from the menu's play button and left at its first rest:
    // the run the store keeps.
    GameLogic::RestPoint keepARun() {
        stage().GoToPage(GameConfig::MAIN_INDEX);
        MainPage* p = nullptr;
        EXPECT_TRUE(runUntil([&] { return (p = pageAs<MainPage>()) && p->init; }, 200));
        if (!p) return {};
        p->handleCloseLevelTip();
        EXPECT_TRUE(runUntil([&] { return p->gameLogic() && p->gameLogic()->canShoot(); }, 600));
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

}  // namespace
