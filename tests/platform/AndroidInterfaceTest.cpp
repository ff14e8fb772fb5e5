/*
 * Checks both directions of the traffic between the game and its Android host. Outgoing calls
 * become pairs of command and argument, which a recording host collects; incoming named messages
 * change GameData and the stored settings. The bridge is also registered with the store as its
 * game interface, so saving a score through the store ends up as a host command. Incoming messages
 * are tried both directly on the bridge and through the scene.
 */
#include "platform/AndroidInterface.hpp"

#include "core/Log.hpp"
#include "tests/platform/PlatformFixture.hpp"

using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {


class AndroidInterfaceTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The clock stands still at zero. The node is created as "bridge", but after setup it is
        // found as "AndroidManager", the name that host messages are addressed to.
        bridge = &scene.createNode("bridge").addBehaviour<AndroidInterface>(http, [] { return 0.0; });
        bridge->init();
        store().setGameInterface(bridge);
    }
    Engine::RecordingHost& host = services.host;
    AndroidInterface* bridge = nullptr;  // owned by its node
};

}  // namespace

// Each command has an argument: those with nothing to pass send the filler "tavo".
TEST_F(AndroidInterfaceTest, CommandsReachTheHostAsTwoTexts) {
    EXPECT_EQ(bridge->activity, &host);
    EXPECT_EQ(scene.find("AndroidManager"), &bridge->node());
    bridge->OpenStoreApp("com.example.app");
    bridge->GetNetWorkState();
    bridge->ShowLeaderBoard();
    bridge->ShowInterstitial();
    bridge->HideAd();
    bridge->ShowAd();
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(host.commands(), (std::vector<P>{{"OpenGooglePlay", "com.example.app"},
                                           {"GetNetWork", "tavo"},
                                           {"ShowLeaderBoard", "tavo"},
                                           {"Interstitial", "tavo"},
                                           {"HideAds", "tavo"},
                                           {"ShowAds", "tavo"}}));
}

TEST_F(AndroidInterfaceTest, ABestScoreIsSubmittedOncePerProcess) {
    store().saveHighSore(0, 500, true);
    store().saveHighSore(0, 500, true);  // the same best again: not sent again
    store().saveHighSore(0, 200, true);
    ASSERT_EQ(host.commands().size(), 1u);
    // "SubmitScoreAuto" has 15 characters, and the NUL is part of the command's name, so a
    // comparison with a plain literal would fail.
    EXPECT_EQ(host.commands()[0].first.size(), 16u);  // the name and one NUL
    EXPECT_EQ(host.commands()[0].first, AndroidInterface::submitScoreCommand());
    EXPECT_EQ(host.commands()[0].second, "500");
    EXPECT_TRUE(store().CanSubmitToServer[0]);
    // 800 beats the 500 already sent, so it goes out as the second command; the repeated 500 and
    // the lower 200 did not.
    store().saveHighSore(0, 800, true);
    EXPECT_EQ(host.commands().size(), 2u);

    // Without a leaderboard the score is marked for upload but not sent.
    store().LeaderNum = 0;
    store().saveHighSore(0, 900, true);
    // With LeaderNum at 0 this request is silent too, so the count stays at 2.
    bridge->ShowLeaderBoard();
    EXPECT_EQ(host.commands().size(), 2u);
    EXPECT_EQ(store().SubmitHighScore[0], 900);
}

TEST_F(AndroidInterfaceTest, DebugBuildsLogInsteadOfSending) {
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    Log::setDebugSwitch(true);
    bridge->OpenStoreApp("com.x");
    bridge->ShowAd();
    bridge->GetNetWorkState();
    // The switch is global and must be turned back off, or later tests would find their commands
    // logged instead of sent.
    Log::setDebugSwitch(false);
    EXPECT_TRUE(host.commands().empty());
    // The network request leaves neither a command nor a log line.
    EXPECT_EQ(lines, (std::vector<std::string>{"OpenStoreApp===com.x", "ShowAd"}));
}

TEST_F(AndroidInterfaceTest, HostMessagesUpdateTheStore) {
    struct Case {
        const char* message;
        const char* argument;
    };
    GameData& d = store();
    const std::string host0 = d.ServerHost;
    // The result tells whether the message name is known, not whether its argument was useful:
    // "junk" and the empty text return true and change nothing.
    for (const Case& c : {Case{"CallBackNetState", "1"}, Case{"BackUmengData", "junk"}, Case{"BackUserNameData", ""}}) {
        EXPECT_TRUE(bridge->receiveMessage(c.message, c.argument));
    }
    EXPECT_EQ(d.NetAvailable, 1);
    EXPECT_EQ(d.ServerHost, host0);
    EXPECT_EQ(d.UserEmails, "");
    bridge->receiveMessage("CallBackNetState", "0");
    EXPECT_EQ(d.NetAvailable, 0);
    // A text other than "0" can count as available: "yes" has the same effect as "1".
    bridge->receiveMessage("CallBackNetState", "yes");
    EXPECT_EQ(d.NetAvailable, 1);

    bridge->receiveMessage("BackUmengData", host0);  // the current address: nothing
    EXPECT_FALSE(prefs.hasKey("ServerHost"));
    bridge->receiveMessage("BackUmengData", "http://other.example/");
    EXPECT_EQ(prefs.getString("ServerHost"), "http://other.example/");
    // The same message carries either an address or a flag; "1" turns on earn_gem.
    bridge->receiveMessage("BackUmengData", "1");
    EXPECT_EQ(d.earn_gem, 1);
    EXPECT_EQ(prefs.getInt("earn_gem"), 1);
    bridge->receiveMessage("BackUserNameData", "a@b.c");
    EXPECT_EQ(prefs.getString("UserEmails"), "a@b.c");

    // The 2 stands at position 3 counted from zero, and the unlocked level is that position plus
    // two, so 5. In the next text position 0 is filled, which gives 2 and must not lower the
    // level.
    bridge->receiveMessage("LoadScoreDataCallBack", "0|0|0|2|0|0");  // unlock 5 > 1: taken
    EXPECT_EQ(d.unlock_level, 5);
    bridge->receiveMessage("LoadScoreDataCallBack", "1|0|0|0|0|0");  // unlock 2: not above
    EXPECT_EQ(d.unlock_level, 5);
    EXPECT_TRUE(bridge->receiveMessage("LoadStarDataCallBack", "1|1|1|1|1|1"));
    EXPECT_EQ(d.levelStarAry[0], 0);
    EXPECT_FALSE(bridge->receiveMessage("NoSuchMessage", "x"));

    // The host's way in: named messages to the "AndroidManager" node.
    Engine::Node* manager = scene.find("AndroidManager");
    ASSERT_NE(manager, nullptr);
    scene.sendMessage(*manager, "CallBackNetState", Value("0"));
    EXPECT_EQ(d.NetAvailable, 0);
    scene.sendMessage(*manager, "BackUserNameData", Value("x@y.z"));
    EXPECT_EQ(d.UserEmails, "x@y.z");
    // The value is 0 beforehand, so taking the number 1 by mistake would show.
    scene.sendMessage(*manager, "CallBackNetState", Value(1));  // not a text: ignored
    EXPECT_EQ(d.NetAvailable, 0);
}
