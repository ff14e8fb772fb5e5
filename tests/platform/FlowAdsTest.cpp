// The cross-promotion banner in the running game: when it loads its icon,
// when it shows, what a press does, and that a pressed app stays retired.
#include "platform/FlowAds.hpp"

#include "display/AnimScale.hpp"
#include "display/ImageText.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"
#include "tests/shell/PromoFixture.hpp"

namespace {

using Tavolin::Core::Fonts::MoveImageTxt;

constexpr const char* kApp = "com.example.flow";

class FlowAdsTest : public PromoFixture {
protected:
    // Looks the banner up on each call, because restart() replaces the game; a reference taken
    // before a restart must not be used after it.
    FlowAds& banner() { return *game->banner(); }

    // The configuration answer names the app, its icon and its caption.
    void configureBanner(const std::string& caption) {
        GameData& d = GameData::getInstance();
        configure("flowtujian_icon", "flowicon", d.flowtujian_icon);
        configure("flowtui_appleId", kApp, d.flowtui_appleId);
        configure("flowAppInfo", caption, d.flowAppInfo);
    }
    // The first request only starts loading the icon. When this returns true the banner is still
    // hidden, and the test has to ask once more to see it.
    bool loadBanner() {
        banner().ShowFlowAds(380, 150);
        return pump([this] { return banner().loadAds; });
    }
    // Null when there is no caption: the holder is missing, has no children, or its first child is
    // not a moving text.
    MoveImageTxt* caption() {
        auto* info = banner().appInfo.get();
        return info && info->numChildren() > 0 ? dynamic_cast<MoveImageTxt*>(info->getChildAt(0)) : nullptr;
    }
};

// Walks through three requests: without configuration nothing happens, with it the icon is
// fetched, and once the icon is there the banner is shown.
TEST_F(FlowAdsTest, ConfigurationAfterStartIsLoadedOnTheNextRequestAndShownOnALaterOne) {
    ASSERT_NE(game->banner(), nullptr);
    FlowAds& b = banner();
    EXPECT_EQ(b.parent(), &stage());
    EXPECT_EQ(b.Sound.get(), stage().Sound.get());

    // Nothing configured at start: nothing is loaded or shown.
    b.ShowFlowAds(380, 150);
    // Without configuration not even a download object is created.
    EXPECT_FALSE(b.Http);
    EXPECT_FALSE(b.showing());

    configureBanner("TRY IT");
    b.ShowFlowAds(380, 150);
    ASSERT_TRUE(b.Http);
    EXPECT_FALSE(b.showing());
    ASSERT_TRUE(pump([&] { return b.loadAds; }));
    EXPECT_FALSE(b.showing()) << "hidden until asked";
    EXPECT_EQ(iconHits, 1);

    // The picture went to the backend and onto the icon, keeping its shape.
    const Engine::Image* picture = backend->texture(FlowAds::ICON_TEXTURE);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), static_cast<std::uint32_t>(ICON_W));
    const Engine::SpriteRenderer* icon = b.ImageAnim->node().renderer();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->texture(), FlowAds::ICON_TEXTURE);
    EXPECT_EQ(icon->sortingLayerName(), "FlowAd");
    // The served picture is twice as wide as it is high, and the icon must keep that ratio
    // whatever size it is scaled to.
    EXPECT_FLOAT_EQ(icon->size().x, 2 * icon->size().y);

    b.ShowFlowAds(380, 150);
    EXPECT_TRUE(b.showing());
    EXPECT_FLOAT_EQ(b.worldX(), 380);
    EXPECT_FLOAT_EQ(b.worldY(), 150);
    EXPECT_TRUE(b.ImageAnim->isRunAnim());
    ASSERT_NE(caption(), nullptr);
    // "TRY IT" counts six glyphs, the space included.
    EXPECT_EQ(caption()->glyphCount(), 6);
    EXPECT_EQ(caption()->TextShowWidth, FlowAds::MASK_WIDTH);
    ASSERT_NE(b.appInfo->node().mask(), nullptr);
    // The mask is measured in engine units, the constant in display units; one engine unit is 100
    // display units.
    EXPECT_FLOAT_EQ(b.appInfo->node().mask()->size().x * 100, FlowAds::MASK_WIDTH);

    // Hidden on request; without network it is not shown again until the
    // network is back.
    b.HideFlowAds();
    EXPECT_FALSE(b.showing());
    EXPECT_FALSE(b.ImageAnim->isRunAnim());
    GameData::getInstance().NetAvailable = 0;
    b.ShowFlowAds(100, 50);
    EXPECT_FALSE(b.showing());
    GameData::getInstance().NetAvailable = 1;
    b.ShowFlowAds(100, 50);
    EXPECT_TRUE(b.showing());
    EXPECT_FLOAT_EQ(b.worldX(), 100);
    // Hiding and showing again reuses the loaded picture: the server has still seen one request.
    EXPECT_EQ(iconHits, 1);
}

TEST_F(FlowAdsTest, PressOpensTheStoreAndRetiresTheAppForGood) {
    configureBanner("TRY IT");
    ASSERT_TRUE(loadBanner());
    FlowAds& b = banner();
    // Placed exactly where the tap below lands.
    b.ShowFlowAds(240, 400);
    const std::size_t soundsBefore = audio->countPlays("ButtonClip");
    tap(240, 400);

    EXPECT_EQ(host.count("OpenGooglePlay", kApp), 1);
    // The mark's key is the app id followed by "_flowtui", here "com.example.flow_flowtui", so
    // another app would start unmarked.
    EXPECT_EQ(prefs.getInt(std::string(kApp) + "_flowtui"), 1);
    EXPECT_EQ(audio->countPlays("ButtonClip"), soundsBefore + 1);
    EXPECT_FALSE(b.showing());
    EXPECT_FALSE(b.loadAds);
    b.ShowFlowAds(240, 400);
    EXPECT_FALSE(b.showing());
    // A tap on the same spot now hits no banner, so the store command is still counted once.
    tap(240, 400);
    EXPECT_EQ(host.count("OpenGooglePlay", kApp), 1);

    restart();
    FlowAds& again = banner();
    // The mark is read back from the settings by the new game, so the banner refuses at once and
    // the icon is not even requested.
    EXPECT_FALSE(again.CanShow());
    again.ShowFlowAds(240, 400);
    EXPECT_FALSE(again.Http);
    EXPECT_FALSE(again.showing());
}

TEST_F(FlowAdsTest, EmptyCaptionShowsThePulsingIconAlone) {
    configureBanner("");
    ASSERT_TRUE(loadBanner());
    FlowAds& b = banner();
    b.ShowFlowAds(380, 150);
    EXPECT_TRUE(b.showing());
    // The caption holder exists but stays without children, and its frame is switched off with it.
    EXPECT_EQ(caption(), nullptr);
    EXPECT_EQ(b.appInfo->numChildren(), 0);
    EXPECT_FALSE(b.appInfo->node().renderer()->enabled()) << "no empty caption frame";
    EXPECT_TRUE(b.ImageAnim->visible());
    // The pulse belongs to the icon and does not depend on a caption.
    EXPECT_TRUE(b.ImageAnim->isRunAnim());
}

}  // namespace
