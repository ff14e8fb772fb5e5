// The recommendation pop-up on the running game's menu page: when it is
// offered, how it is laid out, what its buttons lead to.
#include "shell/Popup.hpp"

#include <filesystem>

#include "app/AutoPlayer.hpp"
#include "data/Constant.hpp"
#include "data/GameConfig.hpp"
#include "game/MainPage.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/SimpleButton.hpp"
#include "engine/BoxCollider2D.hpp"
#include "tests/shell/PromoFixture.hpp"

namespace {

using Tavolin::Core::Display::CoordinateSystem;

constexpr const char* kApp = "com.example.pop";

class PopupTest : public PromoFixture {
protected:
    void configurePopup(int rate) {
        GameData& d = GameData::getInstance();
        configure("tujian_icon", "popicon", d.tujian_icon);
        configure("tujian_appId", kApp, d.tujian_appId);
        d.tuijian_Rate = rate;
        publicMethods::SaveIntPrefs("tuijian_Rate", rate);
    }
    // The first offer only fetches the picture into the cache.
    void fetchPicture() {
        page()->showTuijianApp(true);
        ASSERT_EQ(popup(), nullptr);
        ASSERT_TRUE(pump([this] { return !page()->DownLoadHttp; }));
        ASSERT_TRUE(std::filesystem::exists(cacheDir / "popicon.png"));
    }
    Popup* popup() { return page()->PopupObj.get(); }
    // The coarse clock at that many seconds into its first day.
    void clockAt(int seconds) {
        Engine::LocalDateTime t;
        t.hour = seconds / 3600;
        t.minute = seconds / 60 % 60;
        t.second = seconds % 60;
        device.setLocalNow(t);
    }
    PopupButtonPart* button(int index) {
        return popup() ? dynamic_cast<PopupButtonPart*>(popup()->ObjAry.at(static_cast<std::size_t>(index)).get())
                       : nullptr;
    }
    // Presses a part's button once the pop-up is open; true when the page
    // has closed the pop-up afterwards.
    bool press(int part) {
        stepSeconds(0.5);
        PopupButtonPart* b = button(part);
        if (!b || !b->ButtonBG) return false;
        tap(*b->ButtonBG.get());
        stepSeconds(0.6);
        return popup() == nullptr;
    }
};

struct Offer {
    const char* what;
    int rate;
    bool show;
    bool offered;
};

TEST_F(PopupTest, TheRateDecidesTheOffersUnlessShowIsAskedFor) {
    const Offer cases[] = {
        {"rate 0: every draw fails", 0, false, false},
        {"Show skips the draw", 0, true, true},
        {"rate 10: every draw passes", 10, false, true},
    };
    configurePopup(0);
    fetchPicture();
    int clock = 0;
    for (const Offer& c : cases) {
        SCOPED_TRACE(c.what);
        configurePopup(c.rate);
        clockAt(clock += Constant::PopTuiTime);
        bool offered = false;
        for (int i = 0; i < 50 && !offered; ++i) {
            page()->showTuijianApp(c.show);
            offered = popup() != nullptr;
        }
        EXPECT_EQ(offered, c.offered);
        if (offered) {
            EXPECT_TRUE(press(3));
        }
    }
}

TEST_F(PopupTest, PartsAreStackedAndCentredAndOffersAreSpaced) {
    configurePopup(10);
    fetchPicture();
    clockAt(0);
    page()->showTuijianApp(false);
    Popup* pop = popup();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(prefs.getInt("LastPopTuiTimes"), publicMethods::GetTimes());

    // Title 42, picture 80, view 35, close 40: 197 high, moved up by 99.
    ASSERT_EQ(pop->ObjAry.size(), 4u);
    EXPECT_FLOAT_EQ(pop->init_y, 197);
    struct Part {
        bool ofType;
        float y;
        float pictureY;  // design units below the part's top; < 0: none
    };
    const Part expected[] = {
        {dynamic_cast<wintop*>(pop->ObjAry[0].get()) != nullptr, -99, 28},
        {dynamic_cast<winImageload*>(pop->ObjAry[1].get()) != nullptr, -57, -1},
        {dynamic_cast<wincenterbutton*>(pop->ObjAry[2].get()) != nullptr, 23, 17.5f},
        {dynamic_cast<winButtomButton*>(pop->ObjAry[3].get()) != nullptr, 58, 20},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        PopupPart* part = pop->ObjAry[i].get();
        EXPECT_TRUE(expected[i].ofType);
        EXPECT_FLOAT_EQ(part->x(), -110);
        EXPECT_FLOAT_EQ(part->y(), expected[i].y);
        if (expected[i].pictureY >= 0) {
            ASSERT_NE(part->picture(), nullptr);
            EXPECT_FLOAT_EQ(part->picture()->x(), 110);
            EXPECT_NEAR(part->picture()->y(), expected[i].pictureY, 1e-4);
        }
    }
    // Open: centred on the screen, covering all of it, the picture shown.
    stepSeconds(0.5);
    EXPECT_NEAR(pop->worldX(), 240, 1e-3);
    EXPECT_NEAR(pop->worldY(), 400, 1e-3);
    EXPECT_NEAR(pop->ObjAry[0]->picture()->worldX(), 240, 1e-3);
    const Engine::BoxCollider2D* touch = pop->node().collider();
    ASSERT_NE(touch, nullptr);
    EXPECT_FLOAT_EQ(touch->size().x, CoordinateSystem::Engine_Clip_Width);
    EXPECT_FLOAT_EQ(touch->size().y, CoordinateSystem::Engine_Clip_Height);
    EXPECT_TRUE(pump([pop] { return static_cast<winImageload*>(pop->ObjAry[1].get())->loaded(); }));
    EXPECT_NE(backend->texture(winImageload::PICTURE_TEXTURE), nullptr);

    // One pop-up at a time, and one per PopTuiTime clock units.
    page()->showTuijianApp(true);
    EXPECT_EQ(popup(), pop);
    ASSERT_TRUE(press(3));
    page()->showTuijianApp(false);
    EXPECT_EQ(popup(), nullptr);
    clockAt(Constant::PopTuiTime - 1);
    page()->showTuijianApp(false);
    EXPECT_EQ(popup(), nullptr);
    clockAt(Constant::PopTuiTime);
    GameData::getInstance().NetAvailable = 0;
    page()->showTuijianApp(false);
    EXPECT_EQ(popup(), nullptr);
    GameData::getInstance().NetAvailable = 1;
    page()->showTuijianApp(false);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(PopupTest, CloseKeepsTheAppAndViewRetiresItAcrossRestarts) {
    configurePopup(10);
    fetchPicture();
    clockAt(0);
    page()->showTuijianApp(false);
    ASSERT_TRUE(press(3));  // close
    EXPECT_EQ(host.count("OpenGooglePlay", kApp), 0);
    EXPECT_NE(prefs.getInt(std::string(kApp) + "_tui"), 1);

    clockAt(Constant::PopTuiTime);
    page()->showTuijianApp(false);
    ASSERT_TRUE(press(2));  // view
    EXPECT_EQ(host.count("OpenGooglePlay", kApp), 1);
    EXPECT_EQ(prefs.getInt(std::string(kApp) + "_tui"), 1);

    restart();
    clockAt(2 * Constant::PopTuiTime);
    page()->showTuijianApp(true);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(page()->DownLoadHttp);
}

// The pop-up over the menu holds the keys while it is open: its buttons take
// the ring in their order (view, then close), its close button is the way
// back, and the menu under it hears nothing (Escape does not quit).
TEST_F(PopupTest, ThePopupHoldsTheKeysWhileOpen) {
    configurePopup(10);
    fetchPicture();
    struct Case {
        const char* what;
        std::vector<Engine::Key> keys;
        std::size_t views;
    };
    const Case cases[] = {
        {"Escape closes", {Engine::Key::Escape}, 0},
        {"B closes", {Engine::Key::PadB}, 0},
        {"down to close and A", {Engine::Key::Down, Engine::Key::PadA}, 0},
        {"Enter on the first button views", {Engine::Key::Enter}, 1},
    };
    int offer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clockAt(Constant::PopTuiTime * offer++);
        page()->showTuijianApp(false);
        ASSERT_NE(popup(), nullptr);
        stepSeconds(0.5);
        for (Engine::Key k : c.keys) key(k);
        stepSeconds(0.6);
        EXPECT_EQ(popup(), nullptr);
        EXPECT_EQ(host.count("OpenGooglePlay", kApp), c.views);
        EXPECT_EQ(stage().pageManager->GAME_STATE, GameConfig::MENU_INDEX);
        EXPECT_FALSE(headless->quitRequested());
    }
}

// The built-in player of a windowless run closes a pop-up that covers the
// menu, and presses play only once the way is clear: nothing retired, no
// store page asked for.
TEST_F(PopupTest, TheBuiltInPlayerClosesAPopupAndNeverViews) {
    configurePopup(10);
    fetchPicture();
    clockAt(0);
    page()->showTuijianApp(false);
    ASSERT_NE(popup(), nullptr);
    AutoPlayer player(*game);
    for (int i = 0; i < 600 && !pageAs<MainPage>(); ++i) {
        player.act();
        step();
    }
    EXPECT_NE(pageAs<MainPage>(), nullptr);
    EXPECT_EQ(host.count("OpenGooglePlay"), 0u);
    EXPECT_NE(prefs.getInt(std::string(kApp) + "_tui"), 1);
}

}  // namespace
