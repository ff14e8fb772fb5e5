/*
 * Checks how UHttp loads a picture by name, using a real HTTP server on the loopback address and a
 * real cache folder. The server answers on its own thread, while load() starts a read on the test
 * thread and pumps callbacks and the HTTP client until a done or error event arrives. The event
 * counts, the number of requests and the files in the cache together tell a download, a cache read
 * and a refusal apart. The served picture is shared with the server thread, so tests replace it
 * only between loads.
 */
#include "platform/UHttp.hpp"

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <thread>

#include "core/Event.hpp"
#include "tests/platform/PlatformFixture.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Tavolin::Core::Events::handler;

namespace {

struct Counts {
    int done = 0, failed = 0;
};

struct Outcome : Object {
    Counts counts;
    void onDone() { ++counts.done; }
    void onError() { ++counts.failed; }
};

std::string pngOf(std::uint32_t w, std::uint32_t h, std::uint8_t shade) {
    Engine::Image img(w, h);
    for (auto& px : img.pixels()) px = shade;
    const auto png = img.encodePng();
    return std::string(png->begin(), png->end());
}

class UHttpTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The process id and test name keep parallel runs apart. Only the path is built here; the
        // loader has to create the folder itself.
        cache = std::filesystem::path(::testing::TempDir()) /
                ("uhttp-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) / "Resources";
        std::filesystem::remove_all(cache.parent_path());
        server.set_keep_alive_max_count(1);
        server.Get(R"(/images/icon/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the name is looked at, so a request that ends in 404 counts too.
            ++hits;
            const std::string name = req.matches[1];
            if (name == "icon_a.png") {
                res.set_content(served, "image/png");
            } else if (name == "junk.png") {
                // Sent with a success status, so the load has to fail on the content.
                res.set_content("<html>not a picture</html>", "text/html");
            } else {
                res.status = 404;
            }
        });
        // Binding before the thread starts makes the port known in time to build host.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the loop has started would leave listen running for good.
        while (!server.is_running()) std::this_thread::yield();
        host = "http://127.0.0.1:" + std::to_string(port) + "/images/icon/";
    }
    void TearDown() override {
        // The join returns only once listening has ended, and it must come before the fixture is
        // destroyed, because destroying a joinable std::thread terminates the program.
        server.stop();
        thread.join();
        std::filesystem::remove_all(cache.parent_path());
        PlatformFixture::TearDown();
    }

    // Loads one picture and runs frames until its event arrives.
    Counts load(const std::string& name, std::optional<Engine::Image>* picture = nullptr) {
        // Declared before the loader and so destroyed after it, since the listeners point at it.
        Outcome out;
        auto loader = std::make_unique<UHttp>(http, cache, [this](std::function<void()> f) { later.push_back(std::move(f)); });
        loader->addEventListener(UHttp::EVENT_HTTP_LOCDCOMPLTE, handler<&Outcome::onDone>(&out));
        loader->addEventListener(UHttp::EVENT_HTTP_ERROR, handler<&Outcome::onError>(&out));
        loader->Read(name, UHttp::image, true, false, host);
        // The number of rounds is bounded: if no event arrives, both counts stay 0 and the
        // caller's expectation fails instead of hanging.
        for (int i = 0; i < 2000 && out.counts.done + out.counts.failed == 0; ++i) {
            // The queue is taken out first, so a callback that queues another does not disturb the
            // iteration; the new one runs next round.
            auto queue = std::move(later);
            later.clear();
            for (auto& f : queue) f();
            http.poll(5);
        }
        // Copied before Dispose(), after which the loader no longer has a texture.
        if (picture && loader->GetTexture()) *picture = *loader->GetTexture();
        loader->Dispose();
        EXPECT_EQ(loader->GetTexture(), nullptr);
        return out.counts;
    }

    std::filesystem::path cache;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string host;
    std::string served = pngOf(4, 3, 200);
    std::atomic<int> hits{0};
    std::deque<std::function<void()>> later;
};

}  // namespace

TEST_F(UHttpTest, FirstLoadDownloadsAndCachesLaterLoadsReadTheCache) {
    std::optional<Engine::Image> picture;
    EXPECT_EQ(load("icon_a.png", &picture).done, 1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 4u);
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(cache / "icon_a.png"));

    served = pngOf(8, 8, 10);  // changed on the host under the same id: never fetched again
    picture.reset();
    EXPECT_EQ(load("icon_a.png", &picture).done, 1);
    EXPECT_EQ(hits, 1);
    // Width 4 is the first picture; a fresh download would give 8.
    EXPECT_EQ(picture->width(), 4u);
    // No temporary is left beside the cached file.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(cache)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(UHttpTest, FailedLoadsCacheNothing) {
    struct Case {
        std::string name;
        // Running total over the rows, so their order matters: the first two each reach the
        // server, and the last four leave it at 2 because they fail without a counted request.
        int hitsAfter;
    };
    for (const Case& c : std::vector<Case>{{"missing.png", 1},
                                           {"junk.png", 2},
                                           {"../escape.png", 2},
                                           {"a/b.png", 2},
                                           {"", 2},
                                           {std::string(101, 'a'), 2}}) {
        const Counts out = load(c.name);
        EXPECT_EQ(out.failed, 1) << c.name;
        EXPECT_EQ(out.done, 0) << c.name;
        EXPECT_EQ(hits, c.hitsAfter) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(cache));  // made on the first check
    EXPECT_TRUE(std::filesystem::is_empty(cache));
    // A failed download is tried again next time.
    EXPECT_EQ(load("missing.png").failed, 1);
    // Two requests for missing.png and one for junk.png.
    EXPECT_EQ(hits, 3);
}

TEST_F(UHttpTest, PicturesLargerThanTheirSquareNeedAreRefusedBeforeDecoding) {
    // Small on the wire (one colour compresses to almost nothing), costly to
    // decode and re-encode on the main thread.
    served = pngOf(1024, 1024, 7);
    // Shows that the refusal below comes from the dimensions, not the download size.
    ASSERT_LT(served.size(), 64u * 1024);
    ServiceTest::LogCapture log;
    EXPECT_EQ(load("icon_a.png").failed, 1);
    EXPECT_TRUE(log.contains("1024x1024 is over the size limit")) << log.joined();
    EXPECT_FALSE(std::filesystem::exists(cache / "icon_a.png")) << "nothing is cached";

    // A large picture already in the cache (an older version kept it) is
    // refused the same way; the limit itself still loads.
    std::filesystem::create_directories(cache);
    // 513x2 is only 1026 pixels, far fewer than the accepted 512x512, so the limit applies to a
    // side and not to the area.
    std::ofstream(cache / "big.png", std::ios::binary) << pngOf(513, 2, 1);
    EXPECT_EQ(load("big.png").failed, 1);
    served = pngOf(512, 512, 9);
    EXPECT_EQ(load("icon_a.png").done, 1);
}

TEST_F(UHttpTest, ADamagedCacheFileFailsWithoutFallingBackToTheNetwork) {
    std::filesystem::create_directories(cache);
    std::ofstream(cache / "icon_a.png") << "garbage";
    EXPECT_EQ(load("icon_a.png").failed, 1);
    // No request at all: the damaged file alone decided the result.
    EXPECT_EQ(hits, 0);
}
