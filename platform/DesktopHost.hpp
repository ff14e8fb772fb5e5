#pragma once
// The host activity on the desktop. It answers the bridge's commands the way
// the phone's host would, with one-text messages to "AndroidManager",
// delivered later from poll() on the main thread:
// - "GetNetWork": a real probe, a non-blocking TCP connection to the game
//   server's first protocol port (the device report's), answered with
//   CallBackNetState "1" or "0";
// - "ShowLeaderBoard" / "SubmitScoreAuto": a best-score table kept in the
//   settings of this computer, which the game can show;
// - advert commands: nothing, said in the log;
// - "OpenGooglePlay": the store page in the browser, only for an app id of
//   letters, digits, dots and underscores, through xdg-open started without
//   a shell; anything else is logged and ignored.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/HostActivity.hpp"

namespace Engine {
class Prefs;
}

class DesktopHost final : public Engine::HostActivity {
public:
    // Delivers a message to the bridge object by name.
    using Deliver = std::function<void(const std::string& message, const std::string& argument)>;
    // Starts a program with these arguments (argv[0] first), no shell.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    static constexpr int PROBE_PORT = 7538;
    static constexpr double PROBE_TIMEOUT_SECONDS = 3.0;
    static constexpr std::string_view LOCAL_BEST_KEY = "DesktopLeaderboardBest";
    static constexpr std::string_view STORE_PAGE_KEY = "StorePageAddress";
    static constexpr std::string_view DEFAULT_STORE_PAGE = "https://play.google.com/store/apps/details?id=";

    // serverHost: the game server's address as the store keeps it (read at
    // each probe); clock: seconds since start.
    DesktopHost(Engine::Prefs& prefs, std::function<std::string()> serverHost, std::function<double()> clock,
                Deliver deliver, Launch launch = spawnDetached, int probePort = PROBE_PORT);
    ~DesktopHost() override;

    void onEvent(const std::string& command, const std::string& argument) override;

    // Moves the network probe on and delivers queued messages. waitMs > 0
    // lets a test wait that long for the probe's socket.
    void poll(int waitMs = 0);
    // Work that the next poll must move on (a probe under way, messages to
    // deliver): the window's loop keeps its pace while there is some.
    bool busy() const { return probe_ != nullptr || !outbox_.empty(); }

    // From now on the network probe answers "0" at once, no connection
    // tried (a recorded or replayed game runs offline).
    void setOffline(bool on) { offline_ = on; }

    int localBest() const;
    static bool validAppId(std::string_view id);
    static bool spawnDetached(const std::vector<std::string>& argv);

private:
    struct Probe;
    void startProbe();
    void finishProbe(bool reachable);

    Engine::Prefs* prefs_;
    std::function<std::string()> serverHost_;
    std::function<double()> clock_;
    Deliver deliver_;
    Launch launch_;
    int probePort_;
    std::unique_ptr<Probe> probe_;
    bool offline_ = false;
    std::vector<std::pair<std::string, std::string>> outbox_;
};
