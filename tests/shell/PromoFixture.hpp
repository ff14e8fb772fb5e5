#pragma once
// The whole game (ShellFixture) with an icon host on loopback, a host
// activity that writes its commands down, and the promotion settings in
// the memory store, as the configuration answer would leave them.
#include <httplib.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "engine/services/Image.hpp"
#include "platform/FlowAds.hpp"
#include "shell/Popup.hpp"
#include "shell/PopupParts.hpp"
#include "data/publicMethods.hpp"
#include "tests/shell/ShellFixture.hpp"


class PromoFixture : public ShellFixture {
protected:
    static constexpr int ICON_W = 64, ICON_H = 32;

    void SetUp() override {
        Engine::Image icon(ICON_W, ICON_H);
        for (std::size_t i = 0; i < icon.pixels().size(); ++i) icon.pixels()[i] = i % 4 == 3 ? 255 : 200;
        const auto png = icon.encodePng();
        iconPng.assign(png->begin(), png->end());
        server.set_keep_alive_max_count(1);
        server.Get(R"(/images/icon/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            ++iconHits;
            if (req.matches[1] == "flowicon.png" || req.matches[1] == "popicon.png") {
                res.set_content(iconPng, "image/png");
            } else {
                res.status = 404;
            }
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
        // Activated: the start makes only the configuration request, which
        // fails on this host (no server on its port) and clears NetAvailable.
        prefs.setInt("activate", 1);
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
        prefs.setString("ImageServiceHost", base);
        serverForRun = base;
        cacheDir = std::filesystem::temp_directory_path() /
                   ("bubbles-promo-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cacheDir);
        std::filesystem::create_directories(cacheDir);
        startGame();
        settle();
    }

    void TearDown() override {
        ShellFixture::TearDown();
        server.stop();
        thread.join();
    }

    void restart() {
        stopGame();
        startGame();
        settle();
    }

    // Past the stage's delayed start and its online requests; then the
    // network is up.
    void settle() {
        stepSeconds(0.5);
        pump([this] { return http.pending() == 0; });
        GameData::getInstance().NetAvailable = 1;
    }

    // Frames (with the HTTP client polled) until done() or a bound.
    template <class F>
    bool pump(F done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            http.poll(5);
            step();
        }
        return done();
    }

    // What the configuration answer leaves behind: store and settings.
    static void configure(const char* key, const std::string& value, std::string& field) {
        field = value;
        publicMethods::SaveStringPrefs(key, value);
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    int iconHits = 0;
    std::string iconPng;
};
