#include "platform/DesktopHost.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/platform/PlatformFixture.hpp"

namespace {

// A listening socket on an ephemeral loopback port.
struct Listener {
    // The port is left at zero, so the system picks a free one, and getsockname reads it back. No
    // accept is needed: the kernel completes connections to a listening socket by itself.
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (fd >= 0) ::close(fd);
    }
    void close() {
        ::close(fd);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another descriptor.
        fd = -1;
    }
    int fd = -1;
    int port = 0;
};

class DesktopHostTest : public PlatformFixture {
protected:
    // The callbacks capture the fixture, so the host must not outlive it.
    std::unique_ptr<DesktopHost> makeHost(int port) {
        return std::make_unique<DesktopHost>(
            prefs, [] { return std::string("http://127.0.0.1/"); }, [this] { return now; },
            [this](const std::string& m, const std::string& a) { messages.emplace_back(m, a); },
            [this](const std::vector<std::string>& argv) {
                launched.push_back(argv);
                return true;
            },
            port);
    }
    // Stops at the first message, so messages must be empty beforehand or it returns without
    // polling. The bound turns a missing answer into a failed test instead of a hang.
    void pump(DesktopHost& host) {
        for (int i = 0; i < 400 && messages.empty(); ++i) host.poll(5);
    }
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<std::vector<std::string>> launched;
};

}  // namespace

TEST_F(DesktopHostTest, TheNetworkProbeReallyConnects) {
    Listener up;
    auto host = makeHost(up.port);
    host->onEvent("GetNetWork", "tavo");
    EXPECT_TRUE(messages.empty());  // answered later, from poll
    pump(*host);
    EXPECT_EQ(messages, (std::vector<std::pair<std::string, std::string>>{{"CallBackNetState", "1"}}));

    Listener down;
    // A port that was just bound and closed again has no listener, so connecting to it is refused.
    const int deadPort = down.port;
    down.close();
    messages.clear();
    auto host2 = makeHost(deadPort);
    host2->onEvent("GetNetWork", "tavo");
    pump(*host2);
    EXPECT_EQ(messages, (std::vector<std::pair<std::string, std::string>>{{"CallBackNetState", "0"}}));
}

TEST_F(DesktopHostTest, StorePagesOpenOnlyForPlainAppIds) {
    auto host = makeHost(1);
    struct Case {
        std::string id;
        bool opens;
    };
    // The last id is built with an explicit length: without it the text would end at the NUL and
    // become the plain id "a".
    for (const Case& c : std::vector<Case>{{"com.example.game", true},
                                           {"Game_2", true},
                                           {"", false},
                                           {"com.x; rm -rf ~", false},
                                           {"--help", false},
                                           {"../../etc/passwd", false},
                                           {"http://evil/", false},
                                           {"a b", false},
                                           {std::string("a\0b", 3), false}}) {
        launched.clear();
        host->onEvent("OpenGooglePlay", c.id);
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.id;
        if (c.opens && !launched.empty()) {
            // The id stays inside one argument, the page address, and is never split into further
            // ones.
            EXPECT_EQ(launched[0].size(), 2u);
            EXPECT_EQ(launched[0][0], "xdg-open");
            EXPECT_EQ(launched[0][1], std::string(DesktopHost::DEFAULT_STORE_PAGE) + c.id);
        }
    }
}

TEST_F(DesktopHostTest, KeepsALocalBestScoreTable) {
    auto host = makeHost(1);
    // The length is given because a plain literal would stop at the NUL and lose it.
    const std::string submit("SubmitScoreAuto\0", 16);
    host->onEvent(submit, "700");
    host->onEvent(submit, "300");
    host->onEvent(submit, "lots");
    host->onEvent("SubmitScoreAuto", "9999");  // without the NUL it is another command
    host->onEvent("ShowAds", "tavo");
    host->onEvent("ShowLeaderBoard", "tavo");
    // 300 is lower, "lots" is no number and 9999 came under another name, so 700 stands.
    EXPECT_EQ(host->localBest(), 700);
    host->poll();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages.back(), (std::pair<std::string, std::string>{"LeaderBoardScoreCallback", "700"}));
    // A new host on the same settings starts with the stored score.
    EXPECT_EQ(makeHost(1)->localBest(), 700);  // kept in the settings
}
