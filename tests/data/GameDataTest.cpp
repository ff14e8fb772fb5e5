#include "data/GameData.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/PlatformBridge.hpp"
#include "data/publicMethods.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"

namespace {

struct FakeBridge : Object, PlatformBridge {
    std::vector<std::string> calls;
    void SubmitScoreAuto(int index) override { calls.push_back("SubmitScoreAuto " + std::to_string(index)); }
    void ShowLeaderBoard() override { calls.push_back("ShowLeaderBoard"); }
    void ShowAd() override { calls.push_back("ShowAd"); }
    void HideAd() override { calls.push_back("HideAd"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void GetNetWorkState() override { calls.push_back("GetNetWorkState"); }
    void RequestGameData() override { calls.push_back("RequestGameData"); }
    void SaveLeveStarAndScore(int score, const std::string& s, const std::string& l) override {
        calls.push_back("SaveLeveStarAndScore " + std::to_string(score) + " " + s + " " + l);
    }
};

Engine::LocalDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    Engine::LocalDateTime t;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

// A process start on the settings kept in `prefs`: a fresh store, set up and loaded.
class GameDataTest : public ::testing::Test {
protected:
    void TearDown() override { GameData::resetInstance(); }

    GameData& start() {
        GameData::resetInstance();
        GameData::getInstance().attachServices(prefs, device);
        GameData& d = GameData::getInstance();
        d.setScreenSize(720, 1280);
        d.InitAry();
        d.setGameInterface(&bridge);
        d.InitGameData();
        return d;
    }

    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    FakeBridge bridge;
};

}  // namespace

TEST_F(GameDataTest, FirstStartTakesTheDefaults) {
    device.setLocalNow(at(3, 10, 12));
    GameData& d = start();
    EXPECT_EQ(d.logTime, 1);
    EXPECT_EQ(prefs.getInt("logTime"), 1);
    EXPECT_EQ(d.unlock_level, 1);
    EXPECT_EQ(d.web_config_version, 1);
    EXPECT_EQ(d.IAd_Show, 1);
    EXPECT_EQ(d.update_time_cha, 1);
    EXPECT_EQ(d.activate_bool, 0);
    EXPECT_EQ(d.appId, 36);
    EXPECT_EQ(d.PhoneRatio, "720x1280");
    EXPECT_EQ(d.ServerHost, GameBaseData::DEFAULT_SERVER_HOST);
    EXPECT_EQ(d.levelStarAry.size(), 100u);
    EXPECT_EQ(d.HIGHSCORE, std::vector<int>{0});
    EXPECT_EQ(GameConfig::Platform, 2);
    EXPECT_EQ(GameConfig::SaveServiceType, 2);
    EXPECT_FALSE(d.LogSign);  // a first start opens a sign-in period
    EXPECT_EQ(prefs.getInt("LastTimes"), publicMethods::GetTimes());

    EXPECT_EQ(start().logTime, 2);  // and the next start counts on
}

TEST_F(GameDataTest, StoredValuesOfZeroOrLessReadAsTheirDefaults) {
    prefs.setInt("IAdShow", 0);
    prefs.setInt("updateTimeCha", -4);
    prefs.setInt("web_config_version", 3);
    prefs.setString("IAdUnit", "");
    prefs.setString("ServerHost", "http://games.example/");
    GameData& d = start();
    EXPECT_EQ(d.IAd_Show, 1);
    EXPECT_EQ(d.update_time_cha, 1);
    EXPECT_EQ(d.web_config_version, 3);
    EXPECT_EQ(d.IAd_Unit, "");
    EXPECT_EQ(d.ServerHost, "http://games.example/");
}

TEST_F(GameDataTest, AStoredServerAddressThatCannotWorkGivesWayToTheDefault) {
    prefs.setString("ServerHost", "http://games.example:8080/");
    std::vector<std::string> lines;
    Tavolin::Core::Utils::ScopedLogSink sink(
        [&](Tavolin::Core::Utils::LogLevel, std::string_view line) { lines.emplace_back(line); });
    GameData& d = start();
    EXPECT_EQ(d.ServerHost, GameBaseData::DEFAULT_SERVER_HOST);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("has a port"), std::string::npos) << lines[0];
    EXPECT_EQ(prefs.getString("ServerHost"), "http://games.example:8080/");  // left for a later version
}

TEST_F(GameDataTest, StoredNumbersAtTheIntLimitsNeitherWrapNorLock) {
    // A damaged or hostile settings file may hold any int.
    device.setLocalNow(at(6, 15, 12));
    prefs.setInt("logTime", INT_MAX);
    prefs.setInt("LastTimes", INT_MIN);
    GameData& d = start();
    EXPECT_EQ(d.logTime, INT_MAX) << "the start count sticks at the limit";
    EXPECT_FALSE(d.LogSign) << "a stamp from nowhere counts as long ago";
    EXPECT_EQ(prefs.getInt("LastTimes"), publicMethods::GetTimes());
    prefs.setInt("LastTimes", INT_MAX);
    EXPECT_EQ(publicMethods::ElapsedSince(INT_MAX), INT_MAX);
    EXPECT_EQ(publicMethods::ElapsedSince(INT_MIN), INT_MAX);
}

TEST_F(GameDataTest, BestScoresSurviveARestartAndOnlyRise) {
    prefs.setInt("HIGHSCORES_0", 5000);
    GameData& d = start();
    EXPECT_EQ(d.getHighScore(0), 5000);
    d.saveHighSore(0, 300, true);
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 5000);
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"SubmitScoreAuto 0"});
    d.saveHighSore(0, 7000, false);
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 7000);
    EXPECT_EQ(start().getHighScore(0), 7000);
    EXPECT_EQ(GameData::getInstance().getHighScore(3), 0);  // no such board: refused, nothing written
    EXPECT_FALSE(prefs.hasKey("HIGHSCORES_3"));
}

TEST_F(GameDataTest, SubmittingWithoutABridgeIsSkipped) {
    GameData& d = start();
    {
        FakeBridge gone;
        d.setGameInterface(&gone);
    }
    d.saveHighSore(0, 10, true);  // the bridge is gone: its handle reads empty
    d.ShowAd();
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 10);
}

TEST_F(GameDataTest, ProgressStrings) {
    struct Case {
        std::string stars, scores;
        std::size_t size;
        int unlock;
        int entry2;
    };
    std::string long120;
    for (int i = 0; i < 120; ++i) long120 += (i ? "|" : "") + std::string(i == 110 ? "7" : "0");
    const std::vector<Case> cases = {
        {"0|0|3|0|0|0", "", 100, 4, 3},
        {"1|2|0|0|0", "", 100, 1, 0},        // fewer than 6 pieces: ignored
        {long120, "", 120, 112, 0},
        {"0|0|3|0|0|0", "5|0|0|0|0|0", 100, 2, 3},  // the score string, read second, may lower it
        {"0|x|2|0|0|0", "", 100, 4, 2},       // a stray piece counts as 0
    };
    for (const Case& c : cases) {
        prefs.deleteAll();
        prefs.setString("levelStarString", c.stars);
        prefs.setString("levelScoreString", c.scores);
        GameData& d = start();
        EXPECT_EQ(d.levelStarAry.size(), c.size) << c.stars;
        EXPECT_EQ(d.unlock_level, c.unlock) << c.stars;
        EXPECT_EQ(d.levelStarAry[2], c.entry2) << c.stars;
    }

    prefs.deleteAll();
    GameData& d = start();
    d.LoadGameData(0, "star", "0|0|0|1|0|0");
    EXPECT_EQ(prefs.getString("levelStarString"), "0|0|0|1|0|0");
    EXPECT_EQ(d.unlock_level, 5);
    d.LoadGameData(0, "score", "1|1");  // too short: the list is reset, the stored text kept
    EXPECT_EQ(d.levelScoreAry, std::vector<int>(100, 0));
    EXPECT_FALSE(prefs.hasKey("levelScoreString"));
}

TEST_F(GameDataTest, UnlockLevelOfAText) {
    struct Case {
        const char* text;
        int level;
    };
    for (const Case& c : {Case{"", -1}, Case{"0|0", -1}, Case{"5", 2}, Case{"0|4|0", 3}, Case{"1|0|0|0|0|9", 7}}) {
        EXPECT_EQ(publicMethods::GetUnlockLevel(c.text), c.level) << c.text;
    }
}

TEST_F(GameDataTest, CoarseClockAndSignInPeriods) {
    GameData::getInstance().attachServices(prefs, device);
    device.setLocalNow(at(1, 31));
    const int jan31 = publicMethods::GetTimes();
    device.setLocalNow(at(2, 1));
    EXPECT_EQ(jan31, 5270400);
    EXPECT_EQ(publicMethods::GetTimes(), 5270400);
    device.setLocalNow(at(2, 1, 1, 2, 3));
    EXPECT_EQ(publicMethods::GetTimes(), 5270400 + 3 + 120 + 3600);

    // A period opens when DayTimes units have passed since the last stamp.
    device.setLocalNow(at(5, 1, 10));
    GameData& d = start();
    EXPECT_FALSE(d.LogSign);
    const int stamp = prefs.getInt("LastTimes");
    device.setLocalNow(at(5, 1, 15));  // 18000 units later: same period
    EXPECT_TRUE(start().LogSign);
    EXPECT_EQ(prefs.getInt("LastTimes"), stamp);
    // A stamp from later in the coarse year (last December) counts as long ago.
    prefs.setInt("LastTimes", publicMethods::GetTimes() + 1000);
    device.setLocalNow(at(1, 2));
    EXPECT_FALSE(start().LogSign);
    EXPECT_EQ(prefs.getInt("LastTimes"), publicMethods::GetTimes());
}

TEST_F(GameDataTest, StartUpRequestsAndUpload) {
    GameData& d = start();
    d.RequestEngineData();
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"RequestGameData", "GetNetWorkState"}));
    EXPECT_FALSE(d.needUpdateOnline);

    prefs.setInt("activate", 1);
    bridge.calls.clear();
    GameData& again = start();
    again.RequestEngineData();
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"GetNetWorkState"});
    EXPECT_TRUE(again.needUpdateOnline);

    again.saveHighSore(0, 1234, false);
    again.CanSubmitToServer[0] = true;
    GameConfig::GEMNUM = 3;
    again.SaveGemNum(true);
    EXPECT_EQ(prefs.getInt("GemNum"), 3);
    EXPECT_TRUE(GameConfig::GEMCHANGE);
    bridge.calls.clear();
    again.SaveDataToServer();
    EXPECT_FALSE(again.CanSubmitToServer[0]);
    EXPECT_FALSE(GameConfig::GEMCHANGE);
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"SaveLeveStarAndScore 1234 1 1"});
}
