// Keys and controller buttons through the whole game on the headless
// backend: the pages and windows by keyboard alone and by controller alone,
// the focus ring's moves, the quit, the sound and full-screen keys, and the
// help text's rows, which end only between words.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/ArtLibrary.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/SimpleButton.hpp"
#include "tween/TweenButton.hpp"
#include "engine/Node.hpp"
#include "game/MainPage.hpp"
#include "shell/HelpPage.hpp"
#include "shell/HighPage.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PausedWin.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

using Engine::Key;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Fonts::ImageText;

class KeysTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        settle();
    }
    int pageIndex() { return stage().pageManager->GAME_STATE; }
    std::size_t clicks() { return audio->countPlays("ButtonClip"); }
    // The level window has gone and the rules run.
    bool levelRunning(MainPage& page) {
        return runUntil([&] { return page.gameLogic() && !page.LevelTip_Object.get(); }, 600);
    }
};

// The keys of one way of playing: a keyboard or a controller.
struct Controls {
    const char* name;
    Key next, previous, press, back;
};

class KeysNavigationTest : public KeysTest, public ::testing::WithParamInterface<Controls> {};

// Menu, help, back, play, pause, resume, pause, back to the menu, with one
// kind of control alone: each press is a button's own press (its click is
// heard) and leads where its button leads.
TEST_P(KeysNavigationTest, MenuHelpBackPlayPauseResumeMenu) {
    const Controls c = GetParam();
    ASSERT_NE(pageAs<MenuPage>(), nullptr);
    const std::size_t before = clicks();

    key(c.next);  // the ring appears on the first button, play
    key(c.next);
    key(c.next);  // high score, then help
    ASSERT_EQ(focus().ringButton(), pageAs<MenuPage>()->HelpButton.get());
    key(c.press);
    EXPECT_EQ(pageIndex(), GameConfig::HELP_INDEX);
    EXPECT_EQ(clicks(), before + 1);
    settle();
    ASSERT_NE(pageAs<HelpPage>(), nullptr);

    key(c.back);
    EXPECT_EQ(pageIndex(), GameConfig::MENU_INDEX);
    EXPECT_EQ(clicks(), before + 2);
    settle();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    // A new page: the first button has the focus, still shown.
    EXPECT_EQ(focus().ringButton(), menu->PlayButton.get());

    key(c.press);
    EXPECT_EQ(pageIndex(), GameConfig::MAIN_INDEX);
    settle();
    MainPage* game = pageAs<MainPage>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(levelRunning(*game));
    // The playing page offers no ring: the keys there are the game's.
    EXPECT_FALSE(focus().ringShown());

    key(c.back);  // the pause button
    ASSERT_NE(game->PausedWin_Object.get(), nullptr);
    // While the window slides in its buttons take no press yet.
    key(c.press);
    settle();
    PausedWin* paused = game->PausedWin_Object.get();
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(focus().ringButton(), paused->resumeBtn.get());
    key(c.press);  // resume
    settle();
    EXPECT_EQ(game->PausedWin_Object.get(), nullptr);
    EXPECT_TRUE(game->HomeBtn.get()->mouseEnabled());
    EXPECT_FALSE(focus().ringShown());

    key(c.back);
    settle();
    paused = game->PausedWin_Object.get();
    ASSERT_NE(paused, nullptr);
    key(c.next);
    EXPECT_EQ(focus().ringButton(), paused->menuBtn.get());
    key(c.press);  // back menu
    settle();
    EXPECT_EQ(pageIndex(), GameConfig::MENU_INDEX);
    ASSERT_NE(pageAs<MenuPage>(), nullptr);
    EXPECT_FALSE(headless->quitRequested());
}

INSTANTIATE_TEST_SUITE_P(Controls, KeysNavigationTest,
                         ::testing::Values(Controls{"Keyboard", Key::Down, Key::Up, Key::Enter, Key::Escape},
                                           Controls{"KeyboardSpaceTab", Key::Tab, Key::Left, Key::Space, Key::Escape},
                                           Controls{"Controller", Key::PadDown, Key::PadUp, Key::PadA, Key::PadB}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's way back is its quit button: Escape, B and a tap on it all
// ask the backend to end the game, with the button's click.
TEST_F(KeysTest, QuitOnTheMenuByEscapeByBAndByItsButton) {
    const std::vector<std::function<void()>> ways{
        [this] { key(Key::Escape); },
        [this] { key(Key::PadB); },
        [this] { tap(*pageAs<MenuPage>()->QuitButton.get()); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        restartGame();
        settle();
        ASSERT_FALSE(headless->quitRequested());
        const std::size_t before = clicks();
        ways[i]();
        EXPECT_TRUE(headless->quitRequested());
        EXPECT_EQ(clicks(), before + 1);
    }
}

// A platform that cannot end the game (a browser tab) shows no quit button:
// the ring passes it by, and Escape, B or a tap where it was end nothing.
class NoQuitKeysTest : public KeysTest {
protected:
    void screenSizeForRun(Engine::HeadlessBackend& b) override { b.setCanQuit(false); }
};

TEST_F(NoQuitKeysTest, TheMenuOffersNoQuitWhereThePlatformCannotQuit) {
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    SimpleButton* quit = menu->QuitButton.get();
    ASSERT_NE(quit, nullptr);
    EXPECT_FALSE(quit->node().activeInHierarchy());
    key(Key::Down);  // shows the ring on play
    for (int i = 0; i < 8; ++i) {
        key(Key::Down);
        EXPECT_NE(focus().ringButton(), quit);
    }
    for (Key k : {Key::Escape, Key::PadB}) key(k);
    tap(*quit);
    settle();
    EXPECT_FALSE(headless->quitRequested());
    EXPECT_EQ(pageIndex(), GameConfig::MENU_INDEX);
}

// The ring: hidden for the pointer, shown by the first key on the first
// button, moved both ways by keys and by the stick, wrapping at the ends,
// and gone again with a pointer press.
TEST_F(KeysTest, TheRingShowsAfterAKeyMovesAndWrapsAndHidesForThePointer) {
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    const std::vector<SimpleButton*> order{menu->PlayButton.get(),     menu->HighScoreButton.get(),
                                           menu->HelpButton.get(),     menu->QuitButton.get(),
                                           menu->SettingsButton.get(), menu->SoundBtn.get()};
    EXPECT_FALSE(focus().ringShown());
    step(3);
    EXPECT_FALSE(focus().ringShown());

    struct Move {
        const char* what;
        std::function<void()> act;
        std::size_t focused;
    };
    const Move moves[] = {
        {"the first key shows the ring on the first button", [this] { key(Key::Up); }, 0},
        {"up from the first wraps to the last", [this] { key(Key::Up); }, 5},
        {"down from the last wraps to the first", [this] { key(Key::Down); }, 0},
        {"right", [this] { key(Key::Right); }, 1},
        {"tab", [this] { key(Key::Tab); }, 2},
        {"shift and tab go back",
         [this] {
             backend->keyDown(Key::Shift);
             key(Key::Tab);
             backend->keyUp(Key::Shift);
             step();
         },
         1},
        {"left", [this] { key(Key::Left); }, 0},
        {"d-pad up wraps", [this] { key(Key::PadUp); }, 5},
        {"d-pad right wraps", [this] { key(Key::PadRight); }, 0},
        {"the shoulders", [this] { key(Key::PadShoulderRight); key(Key::PadShoulderRight); key(Key::PadShoulderLeft); }, 1},
        {"a held key repeats",
         [this] {
             backend->keyDown(Key::Down);
             backend->keyDown(Key::Down, true);
             backend->keyDown(Key::Down, true);
             step();
             backend->keyUp(Key::Down);
             step();
         },
         4},
        {"the stick pushed right moves once",
         [this] {
             backend->stick(0.9f);
             step(5);
         },
         5},
        {"and again after it came back to rest",
         [this] {
             backend->stick(0.1f);
             step();
             backend->stick(1.0f);
             step(3);
         },
         0},
        {"left past the middle",
         [this] {
             backend->stick(-0.8f);
             step(2);
             backend->stick(0);
             step();
         },
         5},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.act();
        ASSERT_TRUE(focus().ringShown());
        EXPECT_EQ(focus().ringButton(), order[m.focused]);
        // The ring is a child of its button, round its collider.
        ASSERT_NE(focus().ringNode(), nullptr);
        EXPECT_EQ(focus().ringNode()->parent(), &order[m.focused]->node());
    }
    // A pointer press (on nothing) puts the ring away; the next key brings
    // it back where it was.
    tap(240, 150);
    EXPECT_FALSE(focus().ringShown());
    key(Key::Down);
    EXPECT_EQ(focus().ringButton(), order[moves[std::size(moves) - 1].focused]);
}

// A button the pointer could not press now takes no key press either: right
// after a release it is blocked, so a second Enter within the block does
// nothing, as a second tap would not.
TEST_F(KeysTest, ABlockedButtonTakesNoKeyPress) {
    restartGame();
    settle();
    key(Key::Down);
    for (int i = 0; i < 5; ++i) key(Key::Down);  // the sound switch
    const bool soundBefore = GameData::getInstance().sound;
    key(Key::Enter);
    EXPECT_NE(GameData::getInstance().sound, soundBefore);
    key(Key::Enter);  // within the block
    EXPECT_NE(GameData::getInstance().sound, soundBefore);
    settle();
    key(Key::Enter);
    EXPECT_EQ(GameData::getInstance().sound, soundBefore);
}

// M is the sound switch on every page (the page's own switch where it has
// one, so its mark follows); F11 switches full screen and back.
TEST_F(KeysTest, MSwitchesTheSoundEverywhereAndF11FullScreen) {
    GameData& store = GameData::getInstance();
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    const std::size_t before = clicks();
    key(Key::M);
    EXPECT_FALSE(store.sound);
    EXPECT_FALSE(store.music);
    EXPECT_TRUE(menu->SoundX.get()->activeSelf());
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_FALSE(focus().ringShown());  // not a key of the ring

    stage().GoToPage(GameConfig::HELP_INDEX);
    settle();
    key(Key::M);  // the help page has no switch of its own
    EXPECT_TRUE(store.sound);
    EXPECT_TRUE(store.music);

    stage().BackToPage(GameConfig::MENU_INDEX);
    settle();
    stage().GoToPage(GameConfig::HIGH_INDEX);
    settle();
    key(Key::M);
    EXPECT_FALSE(store.sound);
    EXPECT_TRUE(pageAs<HighPage>()->SoundX.get()->activeSelf());

    EXPECT_FALSE(headless->fullscreen());
    key(Key::F11);
    EXPECT_TRUE(headless->fullscreen());
    key(Key::F11);
    EXPECT_FALSE(headless->fullscreen());
}

// The held press: Enter goes down on a button and the page changes only
// when it comes up, as with the pointer; while held the button shows its
// down look.
TEST_F(KeysTest, APressActsWhenTheKeyComesUp) {
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    key(Key::Down);
    key(Key::Down);  // high score
    backend->keyDown(Key::Enter);
    step(3);
    EXPECT_EQ(pageIndex(), GameConfig::MENU_INDEX);
    EXPECT_LT(menu->HighScoreButton.get()->alpha(), 1.0f);
    backend->keyUp(Key::Enter);
    step();
    EXPECT_EQ(pageIndex(), GameConfig::HIGH_INDEX);
    EXPECT_FLOAT_EQ(menu->HighScoreButton.get()->alpha(), 1.0f);
}

// The help text laid out on the page, with every width table the game may
// draw it with: each row holds whole words and fits the row width, and the
// rows together say the whole text.
struct WidthSource {
    const char* name;
    // A font file for the art; nullptr: the texts' fixed width.
    const char* fontPath;
};

class HelpRowsTest : public KeysTest, public ::testing::WithParamInterface<WidthSource> {
protected:
    GameScene::GlyphWidths glyphWidthsForRun() override {
        const WidthSource w = GetParam();
        if (!w.fontPath) return {};
        auto library = std::make_shared<Art::ArtLibrary>(Art::ArtOptions{w.fontPath});
        return [library](std::string_view font) { return library->glyphWidths(font); };
    }
};

TEST_P(HelpRowsTest, TheHelpTextsRowsNeverSplitAWord) {
    stage().GoToPage(GameConfig::HELP_INDEX);
    settle();
    HelpPage* help = pageAs<HelpPage>();
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(help->Msg.get()->numChildren(), 1);
    auto* text = dynamic_cast<ImageText*>(help->Msg.get()->getChildAt(0));
    ASSERT_NE(text, nullptr);

    // Rows by the glyphs' heights, characters by their glyph templates.
    std::vector<std::string> rows;
    std::vector<float> widths;
    float rowY = 1e9f;
    for (const Engine::Node* glyph : text->node().children()) {
        const float y = glyph->localPosition().y;
        if (rows.empty() || std::fabs(y - rowY) > 1e-4f) {
            rows.emplace_back();
            widths.push_back(0);
            rowY = y;
        }
        const int index = std::stoi(glyph->name().substr(glyph->name().rfind('_') + 1));
        ASSERT_LT(static_cast<std::size_t>(index), text->fontMode.size());
        rows.back() += text->fontMode[static_cast<std::size_t>(index)];
        widths.back() += text->GetFontWidth(index);
    }
    std::string said;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        EXPECT_NE(rows[i].front(), ' ');
        EXPECT_NE(rows[i].back(), ' ');
        EXPECT_LT(widths[i], text->rowWidth);
        said += (i ? " " : "") + rows[i];
    }
    // Every character of the text is in the font, and the rows joined by
    // one space are the text (its written breaks read as spaces).
    std::string expected;
    for (char ch : HelpPage::INSTRUCTIONS) {
        const char up = ch == '@' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_NE(text->fontMode.find(up), std::string::npos) << ch;
        expected += up;
    }
    EXPECT_EQ(said, expected);
    // With the art's letters (what the game draws), the rows end above the
    // back button.
    if (!GetParam().fontPath) return;
    const float lastRowBottom = help->Msg.get()->worldY() + text->offY + text->rowHeight * static_cast<float>(rows.size());
    SimpleButton* back = help->MenuButton.get();
    EXPECT_LT(lastRowBottom, back->worldY() - 32);
}

INSTANTIATE_TEST_SUITE_P(Widths, HelpRowsTest,
                         ::testing::Values(WidthSource{"FixedWidths", nullptr}, WidthSource{"DejaVu", ""},
                                           WidthSource{"BuiltInStrokes", "/nonexistent/NoSuchFont.ttf"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
