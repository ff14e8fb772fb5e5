/*
 * Carries the game's requests to the host activity as onEvent commands and writes the host's text
 * answers into GameData and the saved preferences. Outgoing requests end in send, which looks up
 * the host on first use and, in a debug build, logs instead of sending. Incoming answers have two
 * routes, the engine's message table and receiveMessage, which looks the name up itself. Both lead
 * to the same handlers, so a new host message needs an entry in both tables.
 */
#include "platform/AndroidInterface.hpp"

#include "core/Log.hpp"
#include "engine/MessageTable.hpp"
#include "engine/Node.hpp"
#include "data/GameData.hpp"
#include "data/ServerAddress.hpp"
#include "data/publicMethods.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/services/HostActivity.hpp"

using Tavolin::Core::Utils::Log;

AndroidInterface* AndroidInterface::current() {
    // The cast gives null both for an empty store and for a bridge of another kind, so callers
    // test the result before using it.
    return dynamic_cast<AndroidInterface*>(GameData::getInstance().GameInterface.get());
}

void AndroidInterface::init() {
    // In a debug build activity stays null, so this return is not taken there and each command
    // sent just sets the same node name again.
    if (activity) return;
    node().setName(OBJECT_NAME);
    if (!GameData::IsDebug()) activity = &node().scene().services().host;
}

// Adapts a handler that takes a string to the message table, which passes a Value. The handler is
// a template argument, so each one gets its own function and the table has no state to carry.
template <void (AndroidInterface::*Handler)(const std::string&)>
void AndroidInterface::fromHost(const Value& argument) {
    if (!argument.is(Value::Kind::Text)) {
        Log::warning("host message without a text argument; ignored");
        return;
    }
    (this->*Handler)(argument.asText());
}

const Engine::MessageTable* AndroidInterface::messages() const {
    // Static, because callers keep a pointer to the table after this returns; it is built on the
    // first call and shared by all bridges.
    static const Engine::MessageEntry entries[] = {
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::CallBackNetState>>("CallBackNetState"),
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::BackUmengData>>("BackUmengData"),
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::BackUserNameData>>("BackUserNameData"),
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::LoadScoreDataCallBack>>("LoadScoreDataCallBack"),
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::LoadStarDataCallBack>>("LoadStarDataCallBack"),
        Engine::message<&AndroidInterface::fromHost<&AndroidInterface::LeaderBoardScoreCallback>>(
            "LeaderBoardScoreCallback"),
    };
    static const Engine::MessageTable table{entries, DisplayObject::messages()};
    return &table;
}

void AndroidInterface::send(const std::string& command, const std::string& argument, std::string_view debugLine) {
    if (!activity) init();
    // Tested before activity, which is null in a debug build: the other order would report every
    // debug command as dropped. An empty debugLine makes the command silent.
    if (GameData::IsDebug()) {
        if (!debugLine.empty()) Log::message(debugLine);
        return;
    }
    if (activity) {
        activity->onEvent(command, argument);
    } else {
        Log::warning("no host activity: the command \"" + command + "\" is dropped");
    }
}

void AndroidInterface::OpenStoreApp(const std::string& url) {
    send("OpenGooglePlay", url, "OpenStoreApp===" + url);
}

// The answer arrives later through CallBackNetState. In a debug build nothing is sent, so
// NetAvailable keeps its value.
void AndroidInterface::GetNetWorkState() { send("GetNetWork", "tavo", {}); }

void AndroidInterface::ShowLeaderBoard() {
    if (!GameData::getInstance().enableLeaderBoard()) {
        Log::message("ShowLeaderBoard");
        return;
    }
    send("ShowLeaderBoard", "tavo", "ShowLeaderBoard");
}

// Sends a board's best score once per improvement. With a best of 500 and 300 already submitted,
// the mark rises to 500 and "500" is sent; a second call then stops at the comparison.
void AndroidInterface::SubmitScoreAuto(int index) {
    GameData& d = GameData::getInstance();
    // Must come first, as index is used below as a subscript into the store's arrays.
    if (!d.validBoard(index)) return;
    const int best = d.getHighScore(index);
    if (best == 0) return;
    auto& submitted = d.SubmitHighScore[static_cast<std::size_t>(index)];
    if (submitted >= best) return;
    // Marked before the debug and leaderboard tests, so a score counts as submitted, and is
    // flagged for the server, even when the host is not told.
    submitted = best;
    d.CanSubmitToServer[static_cast<std::size_t>(index)] = true;
    if (!activity) init();
    if (GameData::IsDebug() || !d.enableLeaderBoard()) return;
    send(submitScoreCommand(), std::to_string(best), {});
}

void AndroidInterface::ShowInterstitial() { send("Interstitial", "tavo", "ShowInterstitial"); }
void AndroidInterface::HideAd() { send("HideAds", "tavo", "HideAd"); }
void AndroidInterface::ShowAd() { send("ShowAds", "tavo", "ShowAd"); }

void AndroidInterface::CallBackNetState(const std::string& State) {
    // Only the exact text "0" means offline; any other text, even an empty one, counts as online.
    GameData::getInstance().NetAvailable = State == "0" ? 0 : 1;
}

// One message with two meanings: "1" switches earn_gem on, while a text containing a server
// address replaces ServerHost. Anything else, or the address already in use, is dropped without a
// log line.
void AndroidInterface::BackUmengData(const std::string& Value) {
    GameData& d = GameData::getInstance();
    if (Value == "1") {
        d.earn_gem = 1;
        publicMethods::SaveIntPrefs("earn_gem", 1);
    } else if (Value.find("http://") != std::string::npos && Value != d.ServerHost) {
        // Checked before anything is stored, so a rejected address leaves both the running value
        // and the saved one as they were.
        if (const std::optional<std::string> bad = ServerAddress::problem(Value)) {
            Log::warning("host: the game server address \"" + Value + "\" " + *bad + "; kept " + d.ServerHost);
            return;
        }
        d.ServerHost = Value;
        publicMethods::SaveStringPrefs("ServerHost", Value);
    }
}

void AndroidInterface::BackUserNameData(const std::string& Value) {
    if (Value.empty()) return;
    GameData::getInstance().UserEmails = Value;
    publicMethods::SaveStringPrefs("UserEmails", Value);
}

void AndroidInterface::LoadScoreDataCallBack(const std::string& ScoreStr) {
    GameData& d = GameData::getInstance();
    // Loads only a strictly higher unlock level, so an older record cannot replace newer progress:
    // with level 12 in the store, a text giving 9 or 12 is dropped and 13 is loaded.
    if (publicMethods::GetUnlockLevel(ScoreStr) > d.unlock_level) d.LoadGameData(d.levelMode_Index, "score", ScoreStr);
}

// These two do nothing, but their table entries make receiveMessage return true for them instead
// of logging an unknown name.
void AndroidInterface::LoadStarDataCallBack(const std::string& /*StarStr*/) {}
void AndroidInterface::LeaderBoardScoreCallback(const std::string& /*score*/) {}

bool AndroidInterface::receiveMessage(std::string_view name, const std::string& argument) {
    using Handler = void (AndroidInterface::*)(const std::string&);
    struct Entry {
        std::string_view name;
        Handler handler;
    };
    static constexpr Entry kTable[] = {
        {"CallBackNetState", &AndroidInterface::CallBackNetState},
        {"BackUmengData", &AndroidInterface::BackUmengData},
        {"BackUserNameData", &AndroidInterface::BackUserNameData},
        {"LoadScoreDataCallBack", &AndroidInterface::LoadScoreDataCallBack},
        {"LoadStarDataCallBack", &AndroidInterface::LoadStarDataCallBack},
        {"LeaderBoardScoreCallback", &AndroidInterface::LeaderBoardScoreCallback},
    };
    for (const Entry& e : kTable) {
        if (e.name == name) {
            (this->*e.handler)(argument);
            return true;
        }
    }
    Log::warning("host message \"" + std::string(name) + "\" is not one the bridge knows; ignored");
    return false;
}
