// The whole game, played through the pointer on the headless backend: the
// menu, a level series with its windows, pause, the high-score page, the
// sound switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "app/AutoPlayer.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/Sprite.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/SpriteRenderer.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/Timeout.hpp"
#include "shell/HighPage.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PausedWin.hpp"
#include "shell/levelfail.hpp"
#include "tests/app/GameFlowFixture.hpp"
#include "tween/TweenButton.hpp"

namespace {

class GameFlowTest : public GameFlowFixture {};

// The app draws the first page's pictures on workers before the first
// frame, from what the scene files say the page shows; a picture the menu
// draws that is not on that list is drawn on the main thread instead,
// holding the first frame back.
TEST_F(GameFlowTest, TheMenusFirstFrameDrawsOnlyPicturesPreparedForIt) {
    const auto files = GameScene::readSceneFiles();
    ASSERT_TRUE(files);
    const std::vector<std::string> prepared = GameScene::firstPageTextures(*files);
    EXPECT_TRUE(std::ranges::find(prepared, "background") != prepared.end());
    step();
    ASSERT_NE(pageAs<MenuPage>(), nullptr);
    int drawn = 0;
    scene().forEachNode([&](const Engine::Node& n) {
        const Engine::SpriteRenderer* r = n.renderer();
        if (!r || !r->enabled() || r->texture().empty() || !n.activeInHierarchy()) return;
        ++drawn;
        EXPECT_TRUE(std::ranges::find(prepared, r->texture()) != prepared.end()) << r->texture() << " on " << n.name();
    });
    EXPECT_GT(drawn, 5);
}

TEST_F(GameFlowTest, AWonLevelLeadsToTheNextWithTheScoreCarried) {
    MainPage* page = playFromMenu();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->LevelTip_Object.get());  // the level window comes first
    ASSERT_TRUE(levelRunning(*page));
    EXPECT_EQ(page->level(), 1);

    ASSERT_TRUE(winLevel(*page));
    const int score = page->score();
    EXPECT_GT(score, 0);
    EXPECT_EQ(GameData::getInstance().getHighScore(0), score);  // the best is stored on the win
    settle();
    LevelClear* cleared = page->LevelClear_Object.get();
    ASSERT_NE(cleared, nullptr);
    tap(*cleared->nextBtn.get());
    settle();
    EXPECT_FALSE(page->LevelClear_Object.get());
    ASSERT_TRUE(levelRunning(*page));
    EXPECT_EQ(page->level(), 2);
    EXPECT_EQ(page->score(), score);
    EXPECT_EQ(page->gameLogic()->score(), score);
}

TEST_F(GameFlowTest, ALostLevelPlayedAgainStartsAtLevelOneWithNoScore) {
    MainPage* page = playFromMenu();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(levelRunning(*page));
    ASSERT_TRUE(loseLevel(*page));
    settle();
    levelfail* failed = page->levelfail_object.get();
    ASSERT_NE(failed, nullptr);
    tap(*failed->againBtn.get());
    settle();
    EXPECT_FALSE(page->levelfail_object.get());
    ASSERT_TRUE(levelRunning(*page));
    EXPECT_EQ(page->level(), 1);
    EXPECT_EQ(page->score(), 0);
    EXPECT_EQ(page->gameLogic()->score(), 0);
}

TEST_F(GameFlowTest, PauseResumesAndLeadsBackToTheMenu) {
    MainPage* page = playFromMenu();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(levelRunning(*page));
    ASSERT_TRUE(runUntil([&] { return readyToShoot(*page); }, 600));

    tap(*page->HomeBtn.get());
    settle();
    PausedWin* paused = page->PausedWin_Object.get();
    ASSERT_NE(paused, nullptr);
    // The field takes no aim while the window is open.
    const GameLogic* logic = page->gameLogic();
    const int shotsBefore = logic->currentBubble() ? 1 : 0;
    shoot(*page, 30);
    step(5);
    EXPECT_EQ(logic->currentBubble() && !logic->currentBubble()->moving() ? 1 : 0, shotsBefore);

    tap(*paused->resumeBtn.get());
    settle();
    EXPECT_FALSE(page->PausedWin_Object.get());
    ASSERT_TRUE(runUntil([&] { return readyToShoot(*page); }, 600));
    shoot(*page, 30);
    EXPECT_TRUE(page->gameLogic()->currentBubble() && page->gameLogic()->currentBubble()->moving());

    ASSERT_TRUE(runUntil([&] { return readyToShoot(*page); }, 600));
    tap(*page->HomeBtn.get());
    settle();
    ASSERT_TRUE(page->PausedWin_Object.get());
    tap(*page->PausedWin_Object.get()->menuBtn.get());
    settle();
    EXPECT_NE(pageAs<MenuPage>(), nullptr);
}

TEST_F(GameFlowTest, TheHighScorePageShowsTheStoredBestAfterARestart) {
    GameData::getInstance().saveHighSore(0, 2340, false);
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    tap(*menu->HighScoreButton.get());
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    ASSERT_TRUE(high->HighNum.get());
    EXPECT_EQ(high->HighNum.get()->currentScore, 2340);
    tap(*high->MenuButton.get());
    settle();
    EXPECT_NE(pageAs<MenuPage>(), nullptr);
}

TEST_F(GameFlowTest, TheSoundSwitchMutesBothPlayers) {
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    tap(*menu->SoundBtn.get());
    step(2);
    EXPECT_FALSE(GameData::getInstance().sound);
    EXPECT_TRUE(stage().Sound.get()->audio().mute());
    EXPECT_TRUE(stage().Music.get()->audio().mute());
    tap(*menu->PlayButton.get());
    settle();
    // The game page's sounds are played muted.
    EXPECT_EQ(audio->countHeard("BeginClip"), 0u);
    EXPECT_GT(audio->countPlays("BeginClip"), 0u);
}

// The whole game on screens of four shapes: what screen fitting makes of
// each, what the store learns of it, and whether the game page calls the
// banner advert around a level (a screen narrow enough for the big advert
// does without those calls).
struct ScreenCase {
    float width, height;
    float clipHeight, aspect, margin;
    bool showMainAd;
    const char* ratio;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.ratio; }
};

class ScreenFitTest : public GameFlowTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void screenSizeForRun(Engine::HeadlessBackend& b) override { b.setScreenSize(GetParam().width, GetParam().height); }
    std::size_t advertCalls() const { return host.count("ShowAds") + host.count("HideAds"); }
};

TEST_P(ScreenFitTest, TheSetUpsThresholdsFitTheScreenAndTheStoreLearnsIt) {
    const ScreenCase& c = GetParam();
    const GameData& store = GameData::getInstance();
    EXPECT_NEAR(Tavolin::Core::Display::CoordinateSystem::Flash_Clip_height, c.clipHeight, 0.05);
    EXPECT_NEAR(scene().mainCamera()->aspect(), c.aspect, 1e-4);
    EXPECT_NEAR(Tavolin::Core::Display::ScreenAdaptation::clip_flash_height, c.margin, 0.05);
    EXPECT_EQ(store.ShowMainAd, c.showMainAd);
    EXPECT_EQ(store.PhoneRatio, c.ratio);

    // A level's start, a pause and its resume, and a lost level's result.
    MainPage* page = playFromMenu();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(levelRunning(*page));
    ASSERT_TRUE(runUntil([&] { return readyToShoot(*page); }, 600));
    tap(*page->HomeBtn.get());
    settle();
    ASSERT_NE(page->PausedWin_Object.get(), nullptr);
    tap(*page->PausedWin_Object.get()->resumeBtn.get());
    settle();
    ASSERT_TRUE(loseLevel(*page));
    settle();
    ASSERT_NE(page->levelfail_object.get(), nullptr);
    if (c.showMainAd) {
        EXPECT_EQ(advertCalls(), 0u);
    } else {
        EXPECT_GE(host.count("HideAds"), 2u);  // the level window, the resume
        EXPECT_GE(host.count("ShowAds"), 2u);  // the pause, the result
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenFitTest,
                         ::testing::Values(ScreenCase{480, 800, 800, 0.6f, 0, true, "480x800"},
                                           ScreenCase{480, 854, 800, 0.6f, 0, true, "480x854"},
                                           ScreenCase{600, 960, 768, 0.625f, 16, false, "600x960"},
                                           ScreenCase{768, 1024, 721.8f, 0.665f, 39.1f, false, "768x1024"}));

}  // namespace
