#pragma once
// The platform-neutral bridge and the online client: the four form posts to
// the game server (device report, configuration, progress upload, promotion
// statistics) and the key-by-key application of their JSON answers to the
// store.
//
// Answers arrive on the main thread through the HTTP client's poll. A body
// that is not JSON, lacks "state", or has a member of the wrong type ends the
// handling of that answer where the fault is (with a log line): keys applied
// before stay applied, no event is dispatched. The values one answer brings
// are saved as one commit when its handling ends: a crash in the middle of
// it keeps all of them or none (the next start asks again). Requests name
// the bridge as their requester, so an answer arriving after the bridge is
// gone is dropped.
//
// The bridge is a display object under the stage, so it lives and dies with
// the stage's tree and dispatches its events like any page element.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/PlatformBridge.hpp"
#include "display/DisplayObject.hpp"

namespace Engine {
class Http;
}

class PhoneInterface : public Tavolin::Core::Display::DisplayObject, public PlatformBridge {
public:
    static constexpr std::string_view EVENT_UPDATE_COMPLETE = "Event_UpdateComplete";
    static constexpr int PORT_UPDATE_DATA = 7538;
    static constexpr int PORT_BRAND_DATA = 7539;
    static constexpr int PORT_STATISTICS = 7540;

    // clock: seconds since the app started.
    PhoneInterface(Engine::Node& node, Engine::Http& http, std::function<double()> clock);

    int lastConnectTime = -1;

    void RequestGameData() override;
    void UpdateOnlineConfig();
    void SaveLeveStarAndScore(int score, const std::string& stardata, const std::string& scoredata) override;
    void SubmitTuiStatistics(const std::string& package, int adtype);

    bool enableConnectService();
    static std::string adaptationHost(std::string_view hostStr, std::string_view part);
    // Applies one key of an answer; false when a member it must read is
    // missing or of the wrong type (the caller then stops handling the answer).
    bool SaveKeyValue(std::string_view key, std::string_view JsonStr, const nlohmann::json& data);

    // The four answer handlers (public for the tests that feed them bodies).
    void onGameDataAnswer(bool transportOk, const std::string& body, const std::string& error);
    void onConfigAnswer(bool transportOk, const std::string& body, const std::string& error);
    void onUploadAnswer(bool transportOk, const std::string& body, const std::string& error);
    void onStatisticsAnswer(bool transportOk, const std::string& body, const std::string& error);

private:
    void post(int port, std::string_view what, const std::vector<std::pair<std::string, std::string>>& fields,
              void (PhoneInterface::*handler)(bool, const std::string&, const std::string&));
    void dispatchUpdateComplete(int code, const char* state);
    // One warning a run when a server that was asked for does not answer.
    void serverUnreachable(const std::string& error);

    bool warnedUnreachable_ = false;
    Engine::Http* http_;
    std::function<double()> clock_;
};
