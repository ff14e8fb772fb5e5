// The whole game against a game server and an icon host on loopback: the
// server's configuration names an app to promote, the banner loads its
// icon and shows on the menu, and pressing it reports the statistic and
// retires the app for good.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "engine/services/Image.hpp"
#include "platform/FlowAds.hpp"
#include "platform/PhoneInterface.hpp"
#include "shell/HelpPage.hpp"
#include "shell/MenuPage.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

constexpr const char* kApp = "com.example.other";

// One loopback HTTP server answering with a fixed body, or the icon.
struct LoopbackServer {
    httplib::Server server;
    std::thread thread;
    std::mutex lock;
    std::vector<httplib::Params> received;

    bool start(int port, std::string answer, std::string icon = {}) {
        // No idle keep-alive connection to wait out when the test stops it.
        server.set_keep_alive_max_count(1);
        server.Post("/", [this, answer](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(lock);
            received.push_back(req.params);
            res.set_content(answer, "application/json");
        });
        server.Get(R"(/images/icon/promo\.png)", [icon](const httplib::Request&, httplib::Response& res) {
            res.set_content(icon, "image/png");
        });
        const bool bound = port > 0 ? server.bind_to_port("127.0.0.1", port) : (this->port = server.bind_to_any_port("127.0.0.1")) > 0;
        if (!bound) return false;
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
        return true;
    }
    void stop() {
        if (!thread.joinable()) return;
        server.stop();
        thread.join();
    }
    std::size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return received.size();
    }
    int port = 0;
};

class GameServerFlowTest : public ShellFixture {
protected:
    void SetUp() override {
        Engine::Image icon(48, 48);
        for (std::size_t i = 0; i < icon.pixels().size(); ++i) icon.pixels()[i] = i % 4 == 3 ? 255 : 180;
        const auto png = icon.encodePng();
        ASSERT_TRUE(png);
        ASSERT_TRUE(icons.start(0, "", std::string(png->begin(), png->end())));
        ASSERT_TRUE(device.start(PhoneInterface::PORT_UPDATE_DATA, R"({"state":"success","type":1,"iosid":"srv"})"))
            << "the game server's ports are taken";
        ASSERT_TRUE(config.start(PhoneInterface::PORT_BRAND_DATA,
                                 R"({"state":"success","type":1,"updateVer":3,"Submit_Cha":1,"InAdShow":0,)"
                                 R"("TuiRate":0,"TuiIcon":"","TuiAppId":"","IAd_Show":1,"IAd_Unit":"",)"
                                 R"("FlowAppInfo":"TRY OUR OTHER GAME","FlowTuiIcon":"promo","FlowTuiAppleId":")" +
                                     std::string(kApp) + R"("})"));
        ASSERT_TRUE(statistics.start(PhoneInterface::PORT_STATISTICS, R"({"state":"success"})"));
        ShellFixture::SetUp();
        prefs.setString("ServerHost", "http://127.0.0.1/");
        // An installation past its first run: the start asks for the
        // configuration (a first run only reports the device).
        prefs.setInt("activate", 1);
        prefs.setString("ImageServiceHost", "http://127.0.0.1:" + std::to_string(icons.port) + "/");
        restartGame();
    }
    void TearDown() override {
        ShellFixture::TearDown();
        for (LoopbackServer* s : {&icons, &device, &config, &statistics}) s->stop();
    }

    // Frames with the HTTP client polled until done() or a bound.
    template <class F>
    bool pump(F done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            http.poll(2);
            step();
        }
        return done();
    }
    void settle() {
        pump([] { return false; }, 50);
    }
    // Menu -> help -> menu: each first show asks for the banner.
    void visitHelp() {
        settle();
        tap(*pageAs<MenuPage>()->HelpButton.get());
        settle();
        ASSERT_NE(pageAs<HelpPage>(), nullptr);
        pump([&] { return banner().loadAds; }, 120);
        tap(*pageAs<HelpPage>()->MenuButton.get());
        settle();
        ASSERT_NE(pageAs<MenuPage>(), nullptr);
    }
    FlowAds& banner() { return *game->banner(); }

    LoopbackServer icons, device, config, statistics;
};

TEST_F(GameServerFlowTest, TheBannerShowsOnTheMenuAndPressingItRetiresTheApp) {
    // The configuration arrives after the menu was shown: nothing to show
    // yet, the next page's request loads the icon, the menu's shows it.
    ASSERT_TRUE(pump([] { return GameData::getInstance().flowtui_appleId == kApp; }));
    EXPECT_FALSE(banner().showing());
    visitHelp();
    ASSERT_TRUE(banner().loadAds);
    ASSERT_TRUE(banner().showing());
    EXPECT_EQ(banner().x(), 380);
    EXPECT_EQ(banner().y(), 150);

    ASSERT_TRUE(banner().Btn.get());
    tap(*banner().Btn.get());
    EXPECT_FALSE(banner().showing());
    ASSERT_TRUE(pump([&] { return statistics.count() == 1; }));
    {
        std::lock_guard<std::mutex> g(statistics.lock);
        EXPECT_EQ(statistics.received[0].find("packinfo")->second, kApp);
    }
    EXPECT_EQ(prefs.getInt(std::string(kApp) + "_flowtui"), 1);

    // A new run with the same configuration: that app is never offered again.
    restartGame();
    ASSERT_TRUE(pump([] { return GameData::getInstance().flowtui_appleId == kApp; }));
    visitHelp();
    EXPECT_FALSE(banner().showing());
    EXPECT_FALSE(banner().loadAds);
}

// A first run reports the device, with the screen the game runs on.
TEST_F(GameServerFlowTest, TheDeviceReportCarriesTheScreenSize) {
    prefs.setInt("activate", 0);
    restartGame();
    ASSERT_TRUE(pump([&] { return device.count() >= 1; }));
    std::lock_guard<std::mutex> g(device.lock);
    const auto ratio = device.received[0].find("Ratio");
    ASSERT_NE(ratio, device.received[0].end());
    EXPECT_EQ(ratio->second, "480x800");
}

}  // namespace
