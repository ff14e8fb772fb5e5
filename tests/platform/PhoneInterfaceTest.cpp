/*
 * Checks how the phone bridge turns server answers into changes of GameData, GameConfig and the
 * stored settings. Most tests hand JSON text straight to the answer handlers and need no network.
 * One forks a child that is killed in the middle of a grant, then reads what the settings file
 * kept; another runs real HTTP servers on loopback and follows requests from the bridge to the
 * server and back. Update events are collected by a listener as pairs of number and text.
 */
#include "platform/PhoneInterface.hpp"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <thread>

#include "core/Event.hpp"
#include "data/GameConfig.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "tests/platform/KillingPrefs.hpp"
#include "tests/platform/PlatformFixture.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::EventData;
using Tavolin::Core::Events::handler;

namespace {

// A bridge that only records its "Event_UpdateComplete" events.
struct Bridge : PhoneInterface {
    using PhoneInterface::PhoneInterface;
    // The platform commands do nothing, so the tests see only what the shared base class does.
    void SubmitScoreAuto(int) override {}
    void ShowLeaderBoard() override {}
    void ShowAd() override {}
    void HideAd() override {}
    void ShowInterstitial() override {}
    void GetNetWorkState() override {}
};

struct Listener : Object {
    std::vector<std::pair<int, std::string>> updates;
    // Copies the number and text out, so the records do not depend on the event living on.
    void onUpdate(Event& e) {
        const auto* d = e.data().asObject<EventData>();
        updates.emplace_back(d->int_data, d->str_data);
    }
};

class PhoneInterfaceTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The clock reads the fixture's now, so a test moves time by assigning to it.
        bridge = &scene.createNode("bridge").addBehaviour<Bridge>(http, [this] { return now; });
        bridge->addEventListener(PhoneInterface::EVENT_UPDATE_COMPLETE, handler<&Listener::onUpdate>(&listener));
    }
    Bridge* bridge = nullptr;  // owned by its node
    Listener listener;
};

}  // namespace

TEST_F(PhoneInterfaceTest, FirstDeviceReportActivatesAndRestoresProgress) {
    // The score comes as text and the gems as a number; both must be understood.
    bridge->onGameDataAnswer(true,
                             R"({"state":"success","type":2,"score":"1200","Gems":5,"iosid":"id9",)"
                             R"("LevelScoreString":"0|0|1|0|0|0","LevelStarString":""})",
                             "");
    GameData& d = store();
    EXPECT_EQ(d.activate_bool, 1);
    EXPECT_EQ(prefs.getInt("activate"), 1);
    EXPECT_EQ(d.HIGHSCORE[0], 1200);
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 1200);
    EXPECT_EQ(d.SubmitHighScore[0], 1200);
    EXPECT_EQ(GameConfig::GEMNUM, 5);
    EXPECT_EQ(prefs.getInt("GemNum"), 5);
    EXPECT_EQ(d.RateAppId, "id9");
    EXPECT_EQ(d.NetAvailable, 1);
    // In "0|0|1|0|0|0" the filled place is position 2 counted from zero, and the unlocked level is
    // that position plus two, so 4.
    EXPECT_EQ(d.unlock_level, 4);
    EXPECT_EQ(prefs.getString("levelScoreString"), "0|0|1|0|0|0");

    // Gems come at most once per install: the same answer activated it.
    bridge->onGameDataAnswer(true, R"({"state":"success","type":1,"Gems":5})", "");
    // The answer offers five more gems, but activate is already set, so the count does not become
    // 10.
    EXPECT_EQ(GameConfig::GEMNUM, 5);

    bridge->onGameDataAnswer(false, "", "Connection refused");
    // A failed transport alone marks the network as unavailable, without any answer to read.
    EXPECT_EQ(d.NetAvailable, 0);
}

TEST_F(PhoneInterfaceTest, ConfigurationAnswersAreAppliedKeyByKey) {
    const std::string body =
        R"({"state":"success","type":1,"CongfigVersion":4,"iosid":"rate1","updateVer":7,"Submit_Cha":0,)"
        R"("InAdShow":1,"TuiRate":3,"TuiIcon":"icon_a","TuiAppId":"com.b","IAd_Show":0,"IAd_Unit":null,)"
        R"("FlowAppInfo":"Try it!","FlowTuiIcon":"flow_a","FlowTuiAppleId":"com.c"})";
    prefs.setInt("_tui", 1);
    bridge->onConfigAnswer(true, body, "");
    GameData& d = store();
    EXPECT_EQ(d.web_config_version, 4);
    EXPECT_EQ(d.RateAppId, "rate1");
    EXPECT_EQ(prefs.getInt("updateVersion"), 7);
    EXPECT_EQ(d.update_time_cha, 1);  // 0 is not taken
    EXPECT_EQ(prefs.getInt("InAdShow"), 1);
    EXPECT_EQ(prefs.getInt("tuijian_Rate"), 3);
    EXPECT_EQ(prefs.getString("tujian_icon"), "icon_a");
    EXPECT_EQ(prefs.getString("tujian_appId"), "com.b");
    // A stored 0 and a missing key look alike with the usual default, so the key is checked first
    // and the next line reads with 99 as its default.
    EXPECT_TRUE(prefs.hasKey("IAdShow"));
    EXPECT_EQ(prefs.getInt("IAdShow", 99), 0);
    // A JSON null is taken as an empty text and does not stop the answer from being applied.
    EXPECT_EQ(d.IAd_Unit, "");
    EXPECT_EQ(prefs.getString("flowAppInfo"), "Try it!");
    EXPECT_EQ(prefs.getString("flowtui_appleId"), "com.c");
    EXPECT_EQ(listener.updates, (std::vector<std::pair<int, std::string>>{{1, "success"}}));

    // The same version changes nothing; a new recommended app clears the old one's marks.
    prefs.setInt("com.b_tui", 1);
    prefs.setInt("LastPopTuiTimes", 55);
    prefs.setInt("com.c_flowtui", 1);
    bridge->onConfigAnswer(true,
                           R"({"state":"success","type":1,"CongfigVersion":4,"updateVer":7,"Submit_Cha":2,"InAdShow":1,)"
                           R"("TuiRate":3,"TuiIcon":"icon_a","TuiAppId":"com.d","IAd_Show":0,"IAd_Unit":"unit",)"
                           R"("FlowTuiIcon":"flow_a","FlowTuiAppleId":"com.e"})",
                           "");
    EXPECT_EQ(d.web_config_version, 4);
    // Unlike the 0 in the first answer, 2 is taken, even though the configuration version is
    // unchanged.
    EXPECT_EQ(d.update_time_cha, 2);
    EXPECT_EQ(prefs.getInt("com.b_tui"), 0);
    EXPECT_EQ(prefs.getInt("LastPopTuiTimes"), 0);
    EXPECT_EQ(prefs.getInt("com.c_flowtui"), 0);
    EXPECT_EQ(d.IAd_Unit, "unit");
    EXPECT_EQ(d.flowAppInfo, "Try it!");  // absent this time: kept
    // The event is raised for a successful answer even if its version is not new.
    EXPECT_EQ(listener.updates.size(), 2u);
}

// Values are applied in sequence, and a fault ends the work at that point: what was applied before
// it stays, and no update event is sent.
TEST_F(PhoneInterfaceTest, BrokenAnswersStopWhereTheFaultIs) {
    struct Case {
        std::string body;
        bool transportOk;
        std::vector<std::pair<int, std::string>> events;
        std::string rateAppId;  // "iosid" is applied first, before the fault
    };
    // The row with "x1" shows the partial case: "iosid" is taken, then "updateVer" turns out to be
    // a text and the rest is dropped. An empty body counts as a failed transport and reports error
    // 1, while an error answer without its number reports nothing.
    const std::vector<Case> cases = {
        {"not json at all", true, {}, ""},
        {R"(["state"])", true, {}, ""},
        {R"({"type":1})", true, {}, ""},                                  // no "state"
        {R"({"state":5})", true, {}, ""},                                 // "state" of the wrong type
        {R"({"state":"success","type":1,"iosid":"x1","updateVer":"7"})", true, {}, "x1"},
        {R"({"state":"success","iosid":"x2"})", true, {}, ""},            // "type" missing: stops before "iosid"
        {R"({"state":"error","error_type":42})", true, {{42, "error"}}, ""},
        {R"({"state":"error"})", true, {}, ""},
        {R"({"state":"maybe"})", true, {}, ""},
        {"", true, {{1, "error"}}, ""},
        {"", false, {{1, "error"}}, ""},
        {R"({"state":"success","type":3,"CongfigVersion":9999999999})", true, {}, ""},
    };
    for (const Case& c : cases) {
        listener.updates.clear();
        // Cleared for each case, so a value found afterwards can only come from that case's own
        // answer.
        store().RateAppId.clear();
        bridge->onConfigAnswer(c.transportOk, c.body, "boom");
        EXPECT_EQ(listener.updates, c.events) << c.body;
        EXPECT_EQ(store().RateAppId, c.rateAppId) << c.body;
    }
    // Upload answers only ever take "iosid".
    bridge->onUploadAnswer(true, R"({"state":"success","iosid":"up"})", "");
    EXPECT_EQ(store().RateAppId, "up");
    bridge->onUploadAnswer(true, "{]", "");
    bridge->onUploadAnswer(false, "", "timeout");
    // Neither broken JSON nor a timeout may wipe the value taken earlier.
    EXPECT_EQ(store().RateAppId, "up");
}

// The gems and the activation mark must reach the file in one batch. If the gems could be saved
// alone, the next start would report the device as new and grant them again.
TEST_F(PhoneInterfaceTest, ACrashBetweenTheGrantAndItsMarkNeverGrantsTwice) {
    ServiceTest::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    const std::string answer = R"({"state":"success","type":1,"Gems":5})";
    // The child works on its own copy of the fixture and of GameData, so only the settings file
    // carries anything back to the parent.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Deliberately never destroyed: the process dies holding it open.
        auto* stored = new Engine::SqlitePrefs(file);
        // Kills the child as soon as the first write of "GemNum" has returned, before the
        // surrounding batch can commit.
        auto* dying = new StoreKill::KillingPrefs(*stored, "GemNum");
        GameData::getInstance().attachServices(*dying, device);
        store().InitGameData();
        bridge->onGameDataAnswer(true, answer, "");
        ::_exit(3);  // not reached when the gems were written
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Proves that the child really died at the gem write. If it had exited with 3 instead, the
    // checks below would say nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    // The next start: both writes or neither survived, so the device is
    // reported again only when no gems were kept, and gets them once.
    Engine::SqlitePrefs stored(file);
    EXPECT_EQ(stored.hasKey("GemNum"), stored.hasKey("activate"));
    GameData::getInstance().attachServices(stored, device);
    store().InitGameData();
    // If neither write survived, activate is 0 and the repeated answer grants 5. If both survived,
    // the answer is not repeated and the 5 are already there. Either way the total is 5, never 10.
    if (store().activate_bool == 0) bridge->onGameDataAnswer(true, answer, "");
    EXPECT_EQ(GameConfig::GEMNUM, 5);
    EXPECT_EQ(stored.getInt("GemNum"), 5);
    EXPECT_EQ(stored.getInt("activate"), 1);
    // GameData outlives this test, while the local settings object ends with it, so the fixture's
    // settings must be attached again first.
    GameData::getInstance().attachServices(prefs, device);
}

TEST_F(PhoneInterfaceTest, NumbersFromTheServerNeverWrap) {
    GameData& d = store();
    // A grant on top of a count near the limit sticks at the limit.
    prefs.setInt("GemNum", INT_MAX - 1);
    // Loads the prepared count from the settings into GEMNUM; adding 5 to it would exceed INT_MAX
    // by 4.
    d.InitGameData();
    ASSERT_EQ(GameConfig::GEMNUM, INT_MAX - 1);
    bridge->onGameDataAnswer(true, R"({"state":"success","type":1,"Gems":5})", "");
    EXPECT_EQ(GameConfig::GEMNUM, INT_MAX);
    EXPECT_EQ(prefs.getInt("GemNum"), INT_MAX);

    // Integers beyond the int range are refused, whatever their sign or size
    // (2^63 and more arrive from the parser as unsigned).
    for (const char* number : {"2147483648", "9223372036854775807", "9223372036854775808", "18446744073709551615",
                               "-2147483649", "-9223372036854775808"}) {
        // Both copies start from 7, so a refused number must leave 7 in memory and in the
        // settings. Plain narrowing would usually turn 2147483648 into INT_MIN and
        // 18446744073709551615 into -1.
        d.updateVersion = 7;
        prefs.setInt("updateVersion", 7);
        bridge->onConfigAnswer(true, std::string(R"({"state":"success","type":1,"updateVer":)") + number + "}", "");
        EXPECT_EQ(d.updateVersion, 7) << number;
        EXPECT_EQ(prefs.getInt("updateVersion"), 7) << number;
    }
    bridge->onConfigAnswer(true, R"({"state":"success","type":1,"updateVer":2147483647})", "");
    EXPECT_EQ(d.updateVersion, INT_MAX) << "the limit itself is a valid number";
}

TEST_F(PhoneInterfaceTest, AddressesAndSpacing) {
    struct Case {
        const char* host;
        const char* expected;
    };
    // Exactly one trailing slash is removed before the colon and port are added, so of two slashes
    // one remains.
    for (const Case& c : {Case{"http://games.example/", "http://games.example:7538"},
                          Case{"http://games.example", "http://games.example:7538"},
                          Case{"http://games.example//", "http://games.example/:7538"}}) {
        EXPECT_EQ(PhoneInterface::adaptationHost(c.host, "7538"), c.expected);
    }
    now = 0.2;
    EXPECT_TRUE(bridge->enableConnectService());
    EXPECT_EQ(bridge->lastConnectTime, 1);  // rounded up
    // Rounded up this is 4, only 3 seconds after the last connection at 1, which is too soon. At 6
    // the distance is 5 and the connection is allowed again.
    now = 3.2;
    EXPECT_FALSE(bridge->enableConnectService());
    now = 6.0;
    EXPECT_TRUE(bridge->enableConnectService());
    EXPECT_EQ(bridge->lastConnectTime, 6);
}

// One case for everything that goes over the wire: the server listens on the
// fixed ports of the game's protocol, which only one test may hold.
TEST_F(PhoneInterfaceTest, TalksToARealServerOnLoopback) {
    // The server and its thread live side by side with what was received, because the handler runs
    // on that thread and the test reads from its own.
    struct Port {
        httplib::Server server;
        std::thread thread;
        std::vector<httplib::Params> received;  // written by the server's thread
        std::mutex lock;
        // Takes the lock, since it is called while the server may be adding a request.
        std::size_t count() {
            std::lock_guard<std::mutex> g(lock);
            return received.size();
        }
    };
    Port ports[3];
    // The three arrays go together by index: game data first, configuration second, statistics
    // third.
    const int numbers[3] = {PhoneInterface::PORT_UPDATE_DATA, PhoneInterface::PORT_BRAND_DATA,
                            PhoneInterface::PORT_STATISTICS};
    const char* answers[3] = {R"({"state":"success","type":1,"iosid":"srv"})",
                              R"({"state":"success","type":1,"updateVer":3,"Submit_Cha":1,"InAdShow":0,)"
                              R"("TuiRate":0,"TuiIcon":"","TuiAppId":"","IAd_Show":1,"IAd_Unit":"",)"
                              R"("FlowTuiIcon":"fi","FlowTuiAppleId":"com.flow"})",
                              R"({"state":"success"})"};
    for (int i = 0; i < 3; ++i) {
        Port& p = ports[i];
        const char* answer = answers[i];
        // The port is captured by reference, which holds because the array outlives the threads
        // joined below. The answer pointer is copied, as it is a variable of the loop.
        p.server.Post("/", [&p, answer](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> g(p.lock);
            p.received.push_back(req.params);
            res.set_content(answer, "application/json");
        });
        p.server.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        ASSERT_TRUE(p.server.bind_to_port("127.0.0.1", numbers[i])) << "port " << numbers[i] << " is taken";
        p.thread = std::thread([&p] { p.server.listen_after_bind(); });
        // stop() before the loop has started would leave listen running for good.
        while (!p.server.is_running()) std::this_thread::yield();
    }
    store().ServerHost = "http://127.0.0.1/";
    // The client makes progress only when polled, here on the test's own thread. The number of
    // rounds is limited, so a lost answer shows up in the checks below instead of hanging.
    auto pump = [this](auto done) {
        for (int i = 0; i < 2000 && !done(); ++i) http.poll(5);
    };

    bridge->RequestGameData();
    // Waits for an effect of the answer, not just for the request to arrive.
    pump([&] { return store().activate_bool == 1; });
    // The clock jumps ten seconds between rounds, so the minimum spacing between connections
    // cannot hold a request back.
    now = 10;
    bridge->UpdateOnlineConfig();
    pump([&] { return !listener.updates.empty(); });
    now = 20;
    store().HIGHSCORE[0] = 900;
    bridge->SaveLeveStarAndScore(900, "1", "1");
    bridge->SubmitTuiStatistics("com.flow", 2);
    // The counts only show that the servers have seen the requests; pending at zero shows that the
    // client has finished with the answers too.
    pump([&] { return ports[0].count() == 2 && ports[2].count() == 1 && http.pending() == 0; });
    // An answer for a bridge that is gone is dropped.
    now = 30;
    bridge->SaveLeveStarAndScore(1, "1", "1");
    // Disposed right after sending and before the next poll, so the request is still open when the
    // bridge goes.
    bridge->Dispose();
    scene.runFrame(0.02);  // the bridge's memory goes at the end of the frame
    bridge = nullptr;
    pump([&] { return http.pending() == 0; });

    // Stopping and joining comes before the checks: after the join the received lists can be read
    // without the lock, and a thread still joinable at its destruction would end the process.
    for (Port& p : ports) {
        p.server.stop();
        p.thread.join();
    }
    // At least two, because the upload of the disposed bridge may add a third.
    ASSERT_GE(ports[0].received.size(), 2u);
    const auto& report = ports[0].received[0];
    EXPECT_EQ(report.find("synctype")->second, "updatedata");
    EXPECT_EQ(report.find("appId")->second, "36");
    EXPECT_EQ(report.find("phoneType")->second, "android");
    EXPECT_EQ(report.find("phoneId")->second, "device-1");
    EXPECT_EQ(report.find("Ratio")->second, "720x1280");
    const auto& upload = ports[0].received[1];
    EXPECT_EQ(upload.find("score")->second, "900");
    EXPECT_EQ(upload.find("lStarString")->second, "1");
    ASSERT_EQ(ports[1].received.size(), 1u);
    EXPECT_EQ(ports[1].received[0].find("synctype")->second, "branddata");
    // No configuration version has been taken yet, so the request reports 0.
    EXPECT_EQ(ports[1].received[0].find("ver")->second, "0");
    ASSERT_EQ(ports[2].received.size(), 1u);
    EXPECT_EQ(ports[2].received[0].find("packinfo")->second, "com.flow");
    EXPECT_EQ(ports[2].received[0].find("adType")->second, "2");
    EXPECT_EQ(ports[2].received[0].find("isvalid")->second, "2");
    EXPECT_EQ(store().RateAppId, "srv");
    EXPECT_EQ(store().flowtui_appleId, "com.flow");
    // Only the configuration answer raises the event; the game data, upload and statistics answers
    // succeed without one.
    EXPECT_EQ(listener.updates, (std::vector<std::pair<int, std::string>>{{1, "success"}}));
}
