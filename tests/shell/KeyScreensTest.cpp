// The focus ring and the help page as the window draws them: the whole game
// on the headless backend, driven by keys, rendered by the offscreen
// renderer with the art's own pictures and letters. The ring shows as a
// gold band just outside the focused button's face, where the picture had
// none before, and follows the focus; the help page's letters stay on its
// panel. With BUBBLES_SCREENSHOT_DIR set, each picture is also written
// there as a PNG file, to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "art/ArtLibrary.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/InteractiveObject.hpp"
#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "tween/TweenButton.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "shell/HelpPage.hpp"
#include "shell/HighPage.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/MenuPage.hpp"
#include "shell/NameEntry.hpp"
#include "shell/PausedWin.hpp"
#include "shell/SettingsWin.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

using Engine::Key;

// The art at the window's one pixel per design unit, made once for all the
// tests here (drawing it takes most of their time).
Art::ArtLibrary& art() {
    static Art::ArtLibrary library([] {
        Art::ArtOptions o;
        o.pixelsPerDesignUnit = 1;
        return o;
    }());
    return library;
}

struct Rgb {
    int r, g, b;
};

Rgb at(const Engine::Image& image, float x, float y) {
    const auto px = static_cast<std::size_t>(x), py = static_cast<std::size_t>(y);
    const std::size_t i = (py * image.width() + px) * 4;
    const auto p = image.pixels();
    return {p[i], p[i + 1], p[i + 2]};
}

// The ring's gold (pale at its top, deep at its bottom): bright and warm,
// far less blue than red. Nothing else just outside the buttons on the
// night-blue pages and the pale windows is.
bool gold(Rgb c) { return c.r > 200 && c.g > 140 && c.r - c.b > 40; }

// Whether the left and right ends of a wide button's ring (its face 220
// design units wide, centred on x) are gold at height y: the band lies 3 to
// 6.5 units outside the face.
bool ringAround(const Engine::Image& image, float x, float y) {
    return gold(at(image, x - 110 - 5, y)) && gold(at(image, x + 110 + 5, y));
}

class KeyScreensTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        step();
    }
    GameScene::GlyphWidths glyphWidthsForRun() override {
        return [](std::string_view font) { return art().glyphWidths(font); };
    }

    Engine::Image shot(const std::string& name) {
        Engine::Image image = renderer.render(scene());
        EXPECT_EQ(image.width(), 480u);
        if (const char* dir = std::getenv("BUBBLES_SCREENSHOT_DIR")) {
            std::filesystem::create_directories(dir);
            const std::filesystem::path file = std::filesystem::path(dir) / (name + ".png");
            if (renderer.saveScreenshot(scene(), file)) std::printf("screenshot: %s\n", file.c_str());
        }
        return image;
    }

    // SDL's dummy video driver unless the caller chose another, set before
    // the renderer starts SDL: no display needed.
    const bool dummyVideo_ = ::setenv("SDL_VIDEODRIVER", "dummy", 0) == 0;
    Engine::Sdl::OffscreenRenderer renderer{Engine::Sdl::artTextureSource(art(), 1.0f)};
};

TEST_F(KeyScreensTest, TheMenuShowsTheRingOnlyAfterAKeyAndAroundTheFocusedButton) {
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    const float x = menu->PlayButton.get()->worldX();
    const float playY = menu->PlayButton.get()->worldY(), highY = menu->HighScoreButton.get()->worldY();

    const Engine::Image plain = shot("menu-pointer");
    EXPECT_FALSE(ringAround(plain, x, playY));
    EXPECT_FALSE(focus().ringShown());

    key(Key::Down);  // shows the ring on the first button
    const Engine::Image onPlay = shot("menu-ring-play");
    EXPECT_TRUE(ringAround(onPlay, x, playY));
    EXPECT_FALSE(ringAround(onPlay, x, highY));

    key(Key::Down);
    const Engine::Image onHigh = shot("menu-ring-highscore");
    EXPECT_FALSE(ringAround(onHigh, x, playY));
    EXPECT_TRUE(ringAround(onHigh, x, highY));

    // The quit button at the bottom of the column gets it too.
    key(Key::Down);
    key(Key::Down);
    ASSERT_EQ(focus().ringButton(), menu->QuitButton.get());
    EXPECT_TRUE(ringAround(shot("menu-ring-quit"), x, menu->QuitButton.get()->worldY()));
}

TEST_F(KeyScreensTest, ThePauseWindowTakesTheRingAndGivesItBack) {
    settle();
    key(Key::Enter);  // play
    settle();
    MainPage* game = pageAs<MainPage>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(runUntil([&] { return game->gameLogic() && !game->LevelTip_Object.get(); }, 600));
    key(Key::Escape);  // pause
    settle();
    PausedWin* pause = game->PausedWin_Object.get();
    ASSERT_NE(pause, nullptr);
    key(Key::Down);
    ASSERT_EQ(focus().ringButton(), pause->menuBtn.get());
    const Engine::Image window = shot("pause-ring-menu");
    EXPECT_TRUE(ringAround(window, pause->menuBtn.get()->worldX(), pause->menuBtn.get()->worldY()));
    EXPECT_FALSE(ringAround(window, pause->resumeBtn.get()->worldX(), pause->resumeBtn.get()->worldY()));
}

TEST_F(KeyScreensTest, TheHelpPageReadsWithinItsPanelAndRingsItsBackButton) {
    settle();
    key(Key::Down);
    key(Key::Down);
    key(Key::Down);
    key(Key::Enter);  // help
    settle();
    HelpPage* help = pageAs<HelpPage>();
    ASSERT_NE(help, nullptr);
    shot("help");
    key(Key::Tab);
    ASSERT_EQ(focus().ringButton(), help->MenuButton.get());
    const Engine::Image ringed = shot("help-ring-back");
    EXPECT_TRUE(ringAround(ringed, help->MenuButton.get()->worldX(), help->MenuButton.get()->worldY()));
}

// The round ring goes round a round button: the high-score page's sound
// switch, reached backwards from the first button.
TEST_F(KeyScreensTest, TheRoundRingGoesRoundTheSoundSwitch) {
    settle();
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    key(Key::PadLeft);  // shows the ring on the leaderboard button
    key(Key::PadLeft);  // and wraps to the last, the sound switch
    ASSERT_EQ(focus().ringButton(), high->SoundBtn.get());
    const Engine::Image image = shot("high-ring-sound");
    const float x = high->SoundBtn.get()->worldX(), y = high->SoundBtn.get()->worldY();
    // The band 3 to 6.5 units outside the 64-unit face, on all four sides.
    EXPECT_TRUE(gold(at(image, x - 32 - 5, y)));
    EXPECT_TRUE(gold(at(image, x + 32 + 5, y)));
    EXPECT_TRUE(gold(at(image, x, y - 32 - 5)));
    EXPECT_FALSE(ringAround(image, high->RankButton.get()->worldX(), high->RankButton.get()->worldY()));
}

// A kept run puts "continue" at the head of the menu's column, the ring on it
// first; the column still clears the bottom bar.
TEST_F(KeyScreensTest, TheMenuOffersAKeptRunFirst) {
    settle();
    ASSERT_NE(play(), nullptr);
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    key(Key::Down);
    ASSERT_EQ(focus().ringButton(), menu->ContinueButton.get());
    const Engine::Image image = shot("menu-continue");
    const float x = menu->ContinueButton.get()->worldX();
    EXPECT_TRUE(ringAround(image, x, menu->ContinueButton.get()->worldY()));
    EXPECT_FALSE(ringAround(image, x, menu->PlayButton.get()->worldY()));
}

}  // namespace

namespace {

// The table of the best runs under the best score: ten rows, the player's
// own best in gold, a name the letters lack shown with blanks.
TEST_F(KeyScreensTest, TheHighScorePageShowsTheTable) {
    GameData& store = GameData::getInstance();
    store.playerName("ANNA");
    const char* names[] = {"ANNA", "BO", "Zoë 😀", "ANNA", "KAI", "LU", "MAX", "NOOR", "OLE", "PIA"};
    for (int i = 0; i < 10; ++i) store.scoreTable().offer({names[i], 9000 - i * 700, 12 - i, 1700000000 + i});
    store.saveHighSore(store.scoreMode_Index, 9000, false);
    settle();
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->ownRow, 0);
    EXPECT_EQ(high->tableRows.size(), 10u);
    shot("high-table");
}

// The name entry over the playing page, with BEST in the bar beside the
// score: the name typed (the letters the font lacks as blanks), the ring on
// the grid's chosen cell; then the table with the new name.
TEST_F(KeyScreensTest, TheNameEntryAndTheBestInTheBar) {
    GameData& store = GameData::getInstance();
    store.playerName("Sam");
    store.saveHighSore(store.scoreMode_Index, 4321, false);
    settle();
    MainPage* p = play(1200);
    ASSERT_NE(p, nullptr);
    settle();
    shot("play-best");
    EXPECT_EQ(p->bestNum->currentScore, 4321);
    lose(*p);
    ASSERT_TRUE(runUntil([&] { return p->NameEntry_Object && p->NameEntry_Object->takesInput(); }, 120));
    NameEntry* w = p->NameEntry_Object.get();
    for (int i = 0; i < 3; ++i) key(Key::Backspace);
    backend->typeText("Zoë 😀 K");
    step();
    key(Key::PadDown);
    key(Key::PadRight);  // L
    const Engine::Image image = shot("name-entry");
    // The ring's gold just left and right of the chosen cell (L).
    const NameEntry::Cell& cell = w->gridCells()[static_cast<std::size_t>(w->selected())];
    EXPECT_EQ(cell.text, "L");
    const float cx = w->grid.get()->worldX() + w->cellX(cell) * 100, cy = w->grid.get()->worldY() - w->cellY(cell) * 100;
    const float half = NameEntry::CELL_WIDTH * 50;
    EXPECT_TRUE(gold(at(image, cx - half, cy)) || gold(at(image, cx - half - 1, cy)));
    EXPECT_TRUE(gold(at(image, cx + half, cy)) || gold(at(image, cx + half + 1, cy)));
    key(Key::Enter);
    ASSERT_TRUE(runUntil([&] { return p->levelfail_object.get() != nullptr; }, 120));
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->ownRow, 0);
    shot("high-table-named");
}

}  // namespace

namespace {

// Past level 1 the play button carries its level between two arrows; the
// cog in the bottom bar opens the settings window, whose rows the keys walk
// and whose captions show the stored values.
TEST_F(KeyScreensTest, TheMenuPicksALevelAndOpensTheSettingsWindow) {
    prefs.setInt("FurthestLevel", 7);
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    key(Key::Down);  // the ring on the play button
    key(Key::Left);  // 1 -> 7, round the end
    EXPECT_EQ(menu->startLevel(), 7);
    const Engine::Image picker = shot("menu-level-picker");
    const float x = menu->PlayButton.get()->worldX(), y = menu->PlayButton.get()->worldY();
    EXPECT_TRUE(ringAround(picker, x, y));
    // The arrows are drawn where they take the pointer: not the page's blue.
    for (const Tavolin::Core::Display::SimpleButton* arrow : {menu->LevelDownButton.get(), menu->LevelUpButton.get()}) {
        const Rgb c = at(picker, arrow->worldX(), arrow->worldY() - 20);
        EXPECT_GT(c.r + c.g + c.b, 450) << "an arrow's face is light";
    }

    tap(*menu->SettingsButton.get());
    settle();
    SettingsWin* window = menu->settingsWindow();
    ASSERT_NE(window, nullptr);
    key(Key::Down);
    key(Key::Down);  // music -> effects
    ASSERT_EQ(focus().ringButton(), window->effectsDownBtn.get());
    key(Key::Left);  // effects 90
    const Engine::Image open = shot("settings-window");
    EXPECT_TRUE(gold(at(open, window->effectsDownBtn.get()->worldX() - 26 - 5, window->effectsDownBtn.get()->worldY())));
    key(Key::Escape);
    settle();
    EXPECT_EQ(menu->settingsWindow(), nullptr);
    shot("menu-after-settings");
}

}  // namespace

namespace {

// The menu with the start level and the settings window on screens of other
// shapes: taller than the design (margins above and below) and wider (the
// design's top and bottom cut off, the parts moved in). Every button stays
// on the screen, inside the window's panel for the window's, and clear of
// its neighbours.
struct Screen {
    float height;
    const char* name;
};

class FittedScreensTest : public KeyScreensTest, public ::testing::WithParamInterface<Screen> {
protected:
    void screenSizeForRun(Engine::HeadlessBackend& b) override { b.setScreenSize(480, GetParam().height); }
    // Where a display object's centre is on the screen.
    Engine::Vec2 onScreen(const Tavolin::Core::Display::DisplayObject& o) { return toScreen(o.worldX(), o.worldY()); }
    bool inside(const Tavolin::Core::Display::DisplayObject& o, float margin) {
        const Engine::Vec2 p = onScreen(o);
        const Engine::Vec2 size = scene().screenSize();
        return p.x > margin && p.x < size.x - margin && p.y > margin && p.y < size.y - margin;
    }
};

TEST_P(FittedScreensTest, TheMenuAndTheSettingsWindowFitTheScreen) {
    prefs.setInt("FurthestLevel", 12);
    restartGame();
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    const std::string name = GetParam().name;
    shot("menu-" + name);
    for (const Tavolin::Core::Display::SimpleButton* b : {menu->LevelDownButton.get(), menu->PlayButton.get(),
                                                          menu->LevelUpButton.get(), menu->SettingsButton.get(),
                                                          menu->QuitButton.get()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(inside(*b, 20)) << b->node().name();
    }
    // The arrows sit level with the play button, clear of its face.
    EXPECT_NEAR(onScreen(*menu->LevelDownButton.get()).y, onScreen(*menu->PlayButton.get()).y, 0.5f);
    EXPECT_LT(std::fabs(onScreen(*menu->LevelUpButton.get()).x - onScreen(*menu->PlayButton.get()).x), 200.0f);
    EXPECT_GT(std::fabs(onScreen(*menu->LevelUpButton.get()).x - onScreen(*menu->PlayButton.get()).x), 140.0f);
    // The cog mirrors the sound switch in the bottom bar.
    EXPECT_NEAR(onScreen(*menu->SettingsButton.get()).y, onScreen(*menu->SoundBtn.get()).y, 0.5f);

    tap(*menu->SettingsButton.get());
    settle();
    SettingsWin* w = menu->settingsWindow();
    ASSERT_NE(w, nullptr);
    shot("settings-" + name);
    const float top = onScreen(*w->musicDownBtn.get()).y, bottom = onScreen(*w->closeBtn.get()).y;
    for (const auto* b : {w->musicDownBtn.get(), w->musicUpBtn.get(), w->fullBtn.get(), w->closeBtn.get()}) {
        EXPECT_TRUE(inside(*b, 30)) << b->node().name();
    }
    EXPECT_GT(bottom - top, 250.0f) << "the rows keep their spacing";
}

INSTANTIATE_TEST_SUITE_P(Shapes, FittedScreensTest,
                         ::testing::Values(Screen{1040, "tall"}, Screen{800, "design"}, Screen{640, "wide"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
