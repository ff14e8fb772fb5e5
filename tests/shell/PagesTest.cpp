// The menu, help and high-score pages in the whole game on the headless
// backend: the sound switch, the bottom layout against the cut-off screen
// height, the best score, the buttons' page changes and the labels.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ScreenAdaptation.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Template.hpp"
#include "shell/HelpPage.hpp"
#include "shell/HighPage.hpp"
#include "shell/MenuPage.hpp"
#include "tests/shell/ShellFixture.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::ScreenAdaptation;
using Tavolin::Core::Fonts::ImageText;

namespace {

// A node's design y in the template, below its page (y down).
float templateY(const Engine::TemplateNode& node, std::string_view name) {
    for (const Engine::TemplateNode& c : node.children) {
        if (c.name == name) return -c.position.y * 100;
        const float below = templateY(c, name);
        if (!std::isnan(below)) return below;
    }
    return std::numeric_limits<float>::quiet_NaN();
}

class PagesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        step(1);
    }
    void TearDown() override {
        ShellFixture::TearDown();
        // Screen fitting publishes into statics that a later start on a
        // design-shaped screen leaves alone.
        ScreenAdaptation::clip_flash_height = 0;
        ScreenAdaptation::clip_engine_height = 0;
    }

    PageEffectsManager& manager() { return *stage().pageManager; }
    // Past a slide (0.5 s) and a button's block after a release (0.3 s).
    void settle() { stepSeconds(0.7); }
    void tapOn(const DisplayObject* target) {
        ASSERT_NE(target, nullptr);
        tap(*target);
    }
    void open(int pageIndex) {
        if (pageIndex == GameConfig::MENU_INDEX) {
            stage().BackToPage(pageIndex);
        } else {
            stage().GoToPage(pageIndex);
        }
        settle();
    }
    // The screen becomes 480 x height and is fitted again, as at start-up;
    // pages made from now on lay out for it.
    void refit(float height) {
        backend->setScreenSize(480, height);
        Engine::Node& camera = scene().mainCamera()->node();
        camera.setLocalPosition({0, 0, camera.localPosition().z});
        camera.behaviour<ScreenAdaptation>()->Adaptation();
    }
};

TEST_F(PagesTest, SoundSwitchSilencesMusicAndEffectsAndShowsTheMarkThenRestoresThem) {
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    Engine::Node* mark = menu->SoundX.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    GameData& store = GameData::getInstance();
    SoundBase& effects = *stage().Sound.get();
    SoundBase& music = *stage().Music.get();
    const std::size_t clicksBefore = audio->countPlays("ButtonClip");

    tapOn(menu->SoundBtn.get());
    EXPECT_FALSE(store.sound);
    EXPECT_FALSE(store.music);
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_TRUE(effects.audio().mute());
    EXPECT_TRUE(music.audio().mute());
    // The click itself is heard: it plays before the switch mutes.
    EXPECT_EQ(audio->countHeard("ButtonClip"), clicksBefore + 1);

    settle();
    tapOn(menu->SoundBtn.get());
    EXPECT_TRUE(store.sound);
    EXPECT_TRUE(store.music);
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_FALSE(effects.audio().mute());
    EXPECT_FALSE(music.audio().mute());
    EXPECT_EQ(audio->countPlays("ButtonClip"), clicksBefore + 2);
}

TEST_F(PagesTest, SoundMarkFollowsTheStoreWhenAPageIsMade) {
    GameData::getInstance().sound = false;
    open(GameConfig::HIGH_INDEX);
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    EXPECT_TRUE(high->SoundX.get()->activeSelf());
}

// h: the cut-off design height, half of what the screen loses at the
// bottom. Fitting moves a part up by h, the layout by h more; main buttons
// go up h / 3 more; the frame comes back down 2 when h > 2.
struct LayoutCase {
    float screenHeight;
    float h;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "480x" << c.screenHeight << " h=" << c.h; }
};

class PagesLayoutTest : public PagesTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PagesLayoutTest, BottomPartsAndButtonsFollowTheCutOffHeight) {
    const LayoutCase c = GetParam();
    refit(c.screenHeight);
    ASSERT_FLOAT_EQ(ScreenAdaptation::clip_flash_height, c.h);
    const float frameBack = c.h > 2 ? 2 : 0;

    // Plain children: only the lift of the main buttons.
    open(GameConfig::HIGH_INDEX);
    const Engine::TemplateNode& highTemplate = *scene().templates().find("HighPage");
    HighPage* high = pageAs<HighPage>();
    ASSERT_NE(high, nullptr);
    EXPECT_NEAR(high->RankButton.get()->y(), templateY(highTemplate, "RankButton") - c.h / 3, 1e-3);
    EXPECT_NEAR(high->MenuButton.get()->y(), templateY(highTemplate, "MenuButton") - c.h / 3, 1e-3);
    EXPECT_NEAR(high->buttomkuang.get()->y(), templateY(highTemplate, "buttomkuang") - 2 * c.h + frameBack, 1e-3);

    open(GameConfig::MENU_INDEX);
    const Engine::TemplateNode& menuTemplate = *scene().templates().find("MenuPage");
    MenuPage* menu = pageAs<MenuPage>();
    ASSERT_NE(menu, nullptr);
    EXPECT_NEAR(menu->buttomkuang.get()->y(), templateY(menuTemplate, "buttomkuang") - 2 * c.h + frameBack, 1e-3);
    EXPECT_NEAR(menu->buttomIcon.get()->y(), templateY(menuTemplate, "buttomIcon") - 2 * c.h, 1e-3);
    EXPECT_NEAR(menu->SoundBtn.get()->y(), templateY(menuTemplate, "SoundBtn") - c.h, 1e-3);
    for (const auto& [button, name] : {std::pair{menu->PlayButton.get(), "PlayButton"},
                                       std::pair{menu->HighScoreButton.get(), "HighScoreButton"},
                                       std::pair{menu->HelpButton.get(), "HelpButton"},
                                       std::pair{menu->QuitButton.get(), "QuitButton"}}) {
        EXPECT_NEAR(button->y(), templateY(menuTemplate, name) - c.h - c.h / 3, 1e-3) << name;
    }
}

// 480 x 797: ratio just over 0.6, 3 units cut; 480 x 720: ratio 2 / 3.
INSTANTIATE_TEST_SUITE_P(Screens, PagesLayoutTest,
                         ::testing::Values(LayoutCase{800, 0}, LayoutCase{797, 1.5f}, LayoutCase{730, 35}));

TEST_F(PagesTest, HighScorePageShowsTheBestStoredWhenItIsMade) {
    GameData& store = GameData::getInstance();
    store.saveHighSore(store.scoreMode_Index, 4210, false);
    open(GameConfig::HIGH_INDEX);
    ASSERT_NE(pageAs<HighPage>(), nullptr);
    GameScoreScript* digits = pageAs<HighPage>()->HighNum.get();
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->currentScore, 4210);

    // A later best shows when the page is opened again, not before.
    store.saveHighSore(store.scoreMode_Index, 9001, false);
    EXPECT_EQ(digits->currentScore, 4210);
    tapOn(pageAs<HighPage>()->MenuButton.get());
    settle();
    open(GameConfig::HIGH_INDEX);
    EXPECT_EQ(pageAs<HighPage>()->HighNum.get()->currentScore, 9001);
}

TEST_F(PagesTest, ButtonsChangePagesThroughTheStageWithTheClick) {
    struct Step {
        const char* what;
        DisplayObject* (*button)(PageInterface&);
        int expectedPage;
    };
    const Step steps[] = {
        {"menu help", [](PageInterface& p) -> DisplayObject* { return dynamic_cast<MenuPage&>(p).HelpButton.get(); },
         GameConfig::HELP_INDEX},
        {"help back", [](PageInterface& p) -> DisplayObject* { return dynamic_cast<HelpPage&>(p).MenuButton.get(); },
         GameConfig::MENU_INDEX},
        {"menu high score",
         [](PageInterface& p) -> DisplayObject* { return dynamic_cast<MenuPage&>(p).HighScoreButton.get(); },
         GameConfig::HIGH_INDEX},
        {"high score back",
         [](PageInterface& p) -> DisplayObject* { return dynamic_cast<HighPage&>(p).MenuButton.get(); },
         GameConfig::MENU_INDEX},
        {"menu play", [](PageInterface& p) -> DisplayObject* { return dynamic_cast<MenuPage&>(p).PlayButton.get(); },
         GameConfig::MAIN_INDEX},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        PageInterface* before = page();
        ASSERT_NE(before, nullptr);
        const std::size_t clicks = audio->countPlays("ButtonClip");
        tapOn(s.button(*before));
        EXPECT_EQ(audio->countPlays("ButtonClip"), clicks + 1);
        EXPECT_EQ(manager().GAME_STATE, s.expectedPage);
        settle();
        PageInterface* after = page();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(after->PAGE_INDEX, s.expectedPage);
    }
}

TEST_F(PagesTest, LabelsAreFont2TextsWithTheirParameters) {
    struct Label {
        int page;
        const char* holder;
        std::string text;
        float offY, fontWidth;
        int sortId;
        float scale, rowWidth, rowHeight;
    };
    const std::string help(HelpPage::INSTRUCTIONS);
    const Label labels[] = {
        {GameConfig::MENU_INDEX, "PlayTxt", "play game", -14, 16, 4, 1, 500, 25},
        {GameConfig::MENU_INDEX, "HighScoreTxt", "High Score", -14, 17, 4, 1, 500, 25},
        {GameConfig::MENU_INDEX, "HelpTxt", "Game Help", -14, 17, 4, 1, 500, 25},
        {GameConfig::HELP_INDEX, "Msg", help, -20, 18, 5, HelpPage::MSG_SCALE, HelpPage::MSG_ROW_WIDTH,
         HelpPage::MSG_ROW_HEIGHT},
        {GameConfig::MENU_INDEX, "QuitTxt", "Quit Game", -14, 17, 4, 1, 500, 25},
        {GameConfig::HELP_INDEX, "MenuTxt", "back menu", -14, 17, 4, 1, 500, 25},
        {GameConfig::HIGH_INDEX, "RankTxt", "Leaderboard", -14, 16, 4, 1, 500, 25},
        {GameConfig::HIGH_INDEX, "MenuTxt", "back menu", -14, 17, 4, 1, 500, 25},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.holder);
        if (manager().GAME_STATE != l.page) open(l.page);
        PageInterface* shown = page();
        ASSERT_NE(shown, nullptr);
        Engine::Node* holderNode = shown->node().findDescendant(l.holder);
        auto* holder = holderNode ? holderNode->behaviour<DisplayObjectContainer>() : nullptr;
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->numChildren(), 1);
        auto* text = dynamic_cast<ImageText*>(holder->getChildAt(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->fontName, "font2");
        EXPECT_FLOAT_EQ(text->offY, l.offY);
        EXPECT_FLOAT_EQ(text->fontWidth, l.fontWidth);
        EXPECT_EQ(text->sortLayer, "GroundLayer");
        EXPECT_EQ(text->sortId, l.sortId);
        EXPECT_FLOAT_EQ(text->text_scale, l.scale);
        EXPECT_FLOAT_EQ(text->rowWidth, l.rowWidth);
        EXPECT_FLOAT_EQ(text->rowHeight, l.rowHeight);
        EXPECT_EQ(text->align, ImageText::alignCenter);
        // The glyphs spell the text: each is a copy of font2's template
        // for its character (the font has capitals only).
        std::string spelled;
        for (const Engine::Node* glyph : text->node().children()) {
            const std::string& name = glyph->name();
            ASSERT_EQ(name.rfind("font2_", 0), 0u) << name;
            const int index = std::stoi(name.substr(6));
            const bool known = index >= 0 && index < static_cast<int>(text->fontMode.size());
            spelled += known ? text->fontMode[static_cast<std::size_t>(index)] : '?';
        }
        // Rows end between words: the help text's breaks take the place
        // of a space or of a written "@", which draws nothing.
        std::string expected;
        for (char ch : l.text) {
            const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (up == '@') continue;
            expected += text->fontMode.find(up) == std::string::npos ? ' ' : up;
        }
        const auto letters = [](std::string s) {
            std::erase(s, ' ');
            return s;
        };
        EXPECT_EQ(letters(spelled), letters(expected));
        EXPECT_LE(spelled.size(), expected.size());
    }
}

}  // namespace
