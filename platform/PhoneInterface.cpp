/*
 * Builds the form posts to the game server and turns the JSON answers into changes of GameData,
 * GameConfig and the saved settings. A request passes through post(), which routes the result,
 * failed or not, to one handler; the handler parses the body and hands SaveKeyValue() one key at a
 * time, in a fixed order, until a key reports false. Two requests and the progress upload share
 * one time gate, so one of them can hold back the next. Outcomes travel in two ways: NetAvailable
 * records whether the last device report or configuration request got a body, and a configuration
 * answer may also end in an event.
 */
#include "platform/PhoneInterface.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/Event.hpp"
#include "core/Log.hpp"
#include "core/Saturating.hpp"
#include "data/Constant.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/Prefs.hpp"

using nlohmann::json;
using Tavolin::Core::Events::EventData;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::saturatingAdd;

namespace {

// Request names and whole answer bodies go through here, so they reach the log in debug runs
// alone; warnings call Log directly.
void debugLog(std::string_view text) {
    if (GameData::IsDebug()) Log::message(text);
}

void badMember(std::string_view name, const char* wanted) {
    Log::warning("game server answer: member \"" + std::string(name) + "\" is missing or not " + wanted +
                 "; the rest of the answer is ignored");
}

// A member that must be present with the given JSON type.
std::optional<int> intMember(const json& data, const char* name) {
    // Fractions, quoted numbers and null are refused like a missing member: 5 is read, while 5.0,
    // "5" and 2147483648 give nothing.
    const auto it = data.find(name);
    if (it == data.end() || !it->is_number_integer()) {
        badMember(name, "an integer");
        return std::nullopt;
    }
    // The parser keeps 2^63 and more as unsigned: read as signed, such a
    // number would wrap to a small or negative one that passes the range check.
    const bool inRange = it->is_number_unsigned()
                             ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)
                             : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX;
    if (!inRange) {
        badMember(name, "an integer in range");
        return std::nullopt;
    }
    return it->get<int>();
}

// An empty text counts as present; a caller that must not store one checks for it itself, as the
// "IAdUnit" key does.
std::optional<std::string> textMember(const json& data, const char* name) {
    const auto it = data.find(name);
    if (it == data.end() || !it->is_string()) {
        badMember(name, "a text");
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Searches the raw body, not the parsed members, so it only tells whether the name occurs at all.
// Callers use it to let an optional member be absent without failing the answer; the presence and
// type of the member are still checked by the read that follows.
bool contains(std::string_view text, std::string_view name) { return text.find(name) != std::string_view::npos; }

// Parses an answer body; a JSON object with a text "state", or nothing.
std::optional<json> parseAnswer(const std::string& body, std::string& state) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw,
    // which the next test catches. An array or a bare number parses but is refused there too,
    // since members are looked up by name afterwards.
    json data = json::parse(body, nullptr, false);
    if (data.is_discarded() || !data.is_object()) {
        Log::warning("game server answer is not a JSON object; it is ignored");
        return std::nullopt;
    }
    auto s = textMember(data, "state");
    if (!s) return std::nullopt;
    // Written only on success; after an empty result the caller's state is still what it was
    // before the call.
    state = *s;
    return data;
}

// The whole text must be one decimal int: "120" gives 120, while "", "12a", "+5" and "99999999999"
// give 0. A minus sign is accepted, so the caller has to check the lower bound itself.
int decimalOrZero(const std::string& text) {
    int v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() ? v : 0;
}

}  // namespace

// The HTTP client is borrowed, not owned, and must outlive the bridge. The clock may be empty;
// time then stands at 0.
PhoneInterface::PhoneInterface(Engine::Node& node, Engine::Http& http, std::function<double()> clock)
    : DisplayObject(node), http_(&http), clock_(std::move(clock)) {}

// The time gate of the device report, the configuration request and the progress upload. A true
// result takes the slot at once, before anything is sent, so a request that later fails still
// delays the next one. Call it once per request and only when about to send.
bool PhoneInterface::enableConnectService() {
    const double now = clock_ ? clock_() : 0.0;
    // The value -1 means no request yet, which lets the first one through at any time. Without a
    // clock, now stays 0 and a positive spacing refuses all later calls.
    if (lastConnectTime != -1 && now - lastConnectTime < Constant::CONNECTSPACETIME) return false;
    // Rounding up never shortens the wait: a request at 10.2 s is stored as 11, so the next passes
    // from 11 plus the spacing. A call at 10.5 s sees -0.5 and is refused as well.
    lastConnectTime = static_cast<int>(std::ceil(now));
    return true;
}

std::string PhoneInterface::adaptationHost(std::string_view hostStr, std::string_view part) {
    if (!hostStr.empty() && hostStr.back() == '/') hostStr.remove_suffix(1);
    return std::string(hostStr) + ":" + std::string(part);
}

// The common path of all requests. The handler runs for failures too, with transportOk false, so
// each handler has to test that flag before it reads the body.
void PhoneInterface::post(int port, std::string_view what, const Engine::FormFields& fields,
                          void (PhoneInterface::*handler)(bool, const std::string&, const std::string&)) {
    const std::string url = adaptationHost(GameData::getInstance().ServerHost, std::to_string(port));
    debugLog("game server request: " + std::string(what));
    http_->postForm(url, fields, Handle<Object>(this), [this, handler](const Engine::HttpTextResult& r) {
        if (!r.ok()) serverUnreachable(r.error);
        (this->*handler)(r.ok(), r.text, r.error);
    });
}

void PhoneInterface::serverUnreachable(const std::string& error) {
    // The default host is a guess that needs no server: without one the game
    // plays offline and says nothing. A server the player asked for (on the
    // command line or in the settings) that does not answer is worth one
    // line a run.
    const std::string& host = GameData::getInstance().ServerHost;
    // The default host returns before the flag is set, so it does not use up the one warning
    // should ServerHost name another server later.
    if (host == GameData::DEFAULT_SERVER_HOST || warnedUnreachable_) return;
    warnedUnreachable_ = true;
    Log::warning("the game server " + host + " did not answer (" + error + "); playing offline");
}

// A call refused by the time gate is dropped, not queued; the caller has to ask again. The answer
// goes to onGameDataAnswer(), which may grant gems and restore progress.
void PhoneInterface::RequestGameData() {
    if (!enableConnectService()) {
        debugLog("RequestGameData=Can not connect service");
        return;
    }
    GameData& d = GameData::getInstance();
    post(PORT_UPDATE_DATA, "device report",
         {{"synctype", "updatedata"},
          {"appId", std::to_string(d.appId)},
          {"phoneType", "android"},
          {"phoneId", d.Phone_UUID},
          {"Ratio", d.PhoneRatio},
          {"PName", d.Phone_Name},
          {"Emails", d.UserEmails}},
         &PhoneInterface::onGameDataAnswer);
}

// Sends the stored updateVersion as "ver", or 0 in debug runs. It shares the gate with the device
// report, so calling both back to back within the spacing sends only the first, and a refused call
// dispatches no event: a listener must not count on one per call.
void PhoneInterface::UpdateOnlineConfig() {
    if (!enableConnectService()) {
        debugLog("UpdateOnlineConfig=Can not connect service");
        return;
    }
    GameData& d = GameData::getInstance();
    post(PORT_BRAND_DATA, "configuration",
         {{"synctype", "branddata"},
          {"appId", std::to_string(d.appId)},
          {"phoneType", "android"},
          {"ver", std::to_string(GameData::IsDebug() ? 0 : d.updateVersion)}},
         &PhoneInterface::onConfigAnswer);
}

// Posts to the same port and with the same "synctype" as the device report, adding the progress
// fields. The gem count is read at the moment of the call, whereas the score and the two level
// texts are the caller's. A refused upload is not kept for later.
void PhoneInterface::SaveLeveStarAndScore(int score, const std::string& stardata, const std::string& scoredata) {
    if (!enableConnectService()) {
        debugLog("SaveLeveStarAndScore=Can not connect service");
        return;
    }
    GameData& d = GameData::getInstance();
    post(PORT_UPDATE_DATA, "progress upload",
         {{"synctype", "updatedata"},
          {"appId", std::to_string(d.appId)},
          {"phoneType", "android"},
          {"phoneId", d.Phone_UUID},
          {"gems", std::to_string(GameConfig::GEMNUM)},
          {"score", std::to_string(score)},
          {"lStarString", stardata},
          {"lScoreString", scoredata},
          {"Ratio", d.PhoneRatio},
          {"PName", d.Phone_Name},
          {"Emails", d.UserEmails}},
         &PhoneInterface::onUploadAnswer);
}

// Bypasses the time gate and does not move lastConnectTime, so a press is reported even just after
// another request and does not delay the next one.
void PhoneInterface::SubmitTuiStatistics(const std::string& package, int adtype) {
    GameData& d = GameData::getInstance();
    post(PORT_STATISTICS, "promotion statistics",
         {{"appId", std::to_string(d.appId)},
          {"phoneType", "android"},
          {"phoneId", d.Phone_UUID},
          {"packinfo", package},
          {"adType", std::to_string(adtype)},
          {"isvalid", "2"}},
         &PhoneInterface::onStatisticsAnswer);
}

// Handles the device report in two stages. "iosid" and "activate" are applied whatever the state
// says; the score and level texts follow only for "success" with type 2.
void PhoneInterface::onGameDataAnswer(bool transportOk, const std::string& body, const std::string& error) {
    GameData& d = GameData::getInstance();
    if (!transportOk || body.empty()) {
        d.NetAvailable = 0;
        debugLog(!transportOk ? "error :" + error : std::string("error============================"));
        return;
    }
    // Set before parsing: any body at all counts as a reachable server, even one that turns out
    // not to be JSON.
    d.NetAvailable = 1;
    debugLog(body);
    std::string state;
    const auto data = parseAnswer(body, state);
    if (!data) return;
    // One commit for the whole answer: the activation mark stops the device
    // from ever being reported again, so it must not be kept without the
    // progress the same answer restores (nor those without the mark).
    const Engine::Prefs::Batch batch(publicMethods::prefs());
    if (!SaveKeyValue("iosid", body, *data) || !SaveKeyValue("activate", body, *data)) return;
    if (state != "success") return;
    const auto type = intMember(*data, "type");
    if (!type || *type != 2) return;
    // These keys do not look at the raw body, so an empty text is passed. The first false ends the
    // restore, so a faulty "score" leaves both level texts unread.
    if (!SaveKeyValue("score", {}, *data) || !SaveKeyValue("LevelScoreString", {}, *data)) return;
    SaveKeyValue("LevelStarString", {}, *data);
}

// Applies the configuration first and tells listeners afterwards. A transport failure or an empty
// body dispatches code 1 with "error"; a state other than "success" or "error" is stored as far as
// it applies but dispatches nothing.
void PhoneInterface::onConfigAnswer(bool transportOk, const std::string& body, const std::string& error) {
    GameData& d = GameData::getInstance();
    if (!transportOk || body.empty()) {
        d.NetAvailable = 0;
        if (!transportOk) debugLog("error :" + error);
        dispatchUpdateComplete(1, "error");
        return;
    }
    debugLog(body);
    d.NetAvailable = 1;
    std::string state;
    const auto data = parseAnswer(body, state);
    if (!data) return;
    // One commit for the whole answer: "updateVer" goes back to the server as
    // the version this install holds, so it must not be kept without the
    // values it stands for; a part of the answer would also pair one app
    // with another's icon, or clear a retired app's mark and keep the app.
    // Committed before any listener hears of the answer.
    const bool applied = [&] {
        const Engine::Prefs::Batch batch(publicMethods::prefs());
        // Applied for any state, ahead of the state and type tests.
        if (!SaveKeyValue("CongfigVersion", body, *data)) return false;
        if (state != "success") return true;
        const auto type = intMember(*data, "type");
        if (!type) return false;
        // Another type carries no settings to apply, yet it counts as handled, so a "success"
        // answer still reaches the listeners.
        if (*type != 1) return true;
        struct Step {
            const char* key;
            bool withText;
        };
        // withText marks the keys that search the raw body to see whether their optional member
        // was sent. With an empty text "iosid" and "FlowAppInfo" would always look absent and be
        // skipped; the other keys here ignore the text.
        for (const Step s : {Step{"iosid", true}, Step{"updateVersion", false}, Step{"Submit_Cha", false},
                             Step{"InAdShow", false}, Step{"TuiRate", false}, Step{"TuiIcon", false},
                             Step{"TuiAppId", false}, Step{"IAdShow", false}, Step{"IAdUnit", false},
                             Step{"FlowAppInfo", true}, Step{"FlowTuiIcon", false}, Step{"FlowTuiAppleId", false}}) {
            if (!SaveKeyValue(s.key, s.withText ? std::string_view(body) : std::string_view(), *data)) return false;
        }
        return true;
    }();
    if (!applied) return;
    if (state == "success") {
        dispatchUpdateComplete(1, "success");
    } else if (state == "error") {
        // The server's own error number becomes the event code; without a readable one no event
        // goes out.
        const auto code = intMember(*data, "error_type");
        if (!code) return;
        dispatchUpdateComplete(*code, "error");
    }
}

// Takes nothing but "iosid" from the answer and leaves NetAvailable alone, so a failed upload does
// not change the online state.
void PhoneInterface::onUploadAnswer(bool transportOk, const std::string& body, const std::string& /*error*/) {
    if (!transportOk || body.empty()) return;
    std::string state;
    const auto data = parseAnswer(body, state);
    if (!data) return;
    debugLog(body);
    SaveKeyValue("iosid", body, *data);
}

// Nothing in the answer is used, but post() needs a handler to call. A failed request has already
// passed through serverUnreachable() by then.
void PhoneInterface::onStatisticsAnswer(bool, const std::string&, const std::string&) {}

void PhoneInterface::dispatchUpdateComplete(int code, const char* state) {
    // The event carries a pointer to this local, valid only until the method returns; a listener
    // that needs the code or state later must copy them.
    EventData payload(code, state);
    dispatch(EVENT_UPDATE_COMPLETE, Value(&payload));
}

// The key selects a branch and is not always the member's name: "updateVersion" reads "updateVer",
// and "IAdShow" reads "IAd_Show". True means that the answer may go on, not that something
// changed; a value turned down by a rule of its branch still gives true.
bool PhoneInterface::SaveKeyValue(std::string_view key, std::string_view JsonStr, const json& data) {
    GameData& d = GameData::getInstance();
    // Reads a text member into field and its settings key when it changed.
    auto storeText = [&](const char* member, std::string& field, const char* prefsKey) {
        const auto v = textMember(data, member);
        if (!v) return false;
        if (*v != field) {
            field = *v;
            publicMethods::SaveStringPrefs(prefsKey, field);
        }
        return true;
    };
    // The integer twin of storeText: an unchanged value is not written again, and a missing or
    // mistyped one leaves both the field and the setting as they were.
    auto storeInt = [&](const char* member, int& field, const char* prefsKey) {
        const auto v = intMember(data, member);
        if (!v) return false;
        if (*v != field) {
            field = *v;
            publicMethods::SaveIntPrefs(prefsKey, field);
        }
        return true;
    };

    if (key == "CongfigVersion") {
        if (!contains(JsonStr, "CongfigVersion")) return true;
        const auto v = intMember(data, "CongfigVersion");
        if (!v) return false;
        // The version only rises: holding 5, an answer with 4 changes nothing and still succeeds.
        if (*v > 0 && *v > d.web_config_version) {
            d.web_config_version = *v;
            publicMethods::SaveIntPrefs("web_config_version", *v);
        }
        return true;
    }
    if (key == "iosid") {
        if (!contains(JsonStr, "iosid")) return true;
        return storeText("iosid", d.RateAppId, "RateAppId");
    }
    if (key == "activate") {
        // The grant and the mark that it was given are one commit: were they
        // two, a crash between them would keep the gems without the mark, and
        // the next start would report the device again and be granted twice.
        const Engine::Prefs::Batch batch(publicMethods::prefs());
        if (d.activate_bool == 0 && contains(JsonStr, "Gems")) {
            const auto gems = intMember(data, "Gems");
            // Leaves before the mark is set, so a device whose gem count could not be read stays
            // unmarked and the grant is not lost.
            if (!gems) return false;
            GameConfig::GEMNUM = saturatingAdd(GameConfig::GEMNUM, *gems);
            d.SaveGemNum(false);
        }
        // Set even when no gems were sent. From then on the test above fails, so a repeated answer
        // adds no gems.
        d.activate_bool = 1;
        publicMethods::SaveIntPrefs("activate", 1);
        return true;
    }
    if (key == "updateVersion") {
        const auto v = intMember(data, "updateVer");
        if (!v) return false;
        // Stored without comparison, unlike "CongfigVersion", so the server can also lower it.
        // UpdateOnlineConfig() sends this number back.
        d.updateVersion = *v;
        publicMethods::SaveIntPrefs("updateVersion", *v);
        return true;
    }
    if (key == "Submit_Cha") {
        const auto v = intMember(data, "Submit_Cha");
        if (!v) return false;
        // Zero or a negative number keeps the interval already held.
        if (*v > 0) {
            d.update_time_cha = *v;
            publicMethods::SaveIntPrefs("updateTimeCha", *v);
        }
        return true;
    }
    if (key == "InAdShow") return storeInt("InAdShow", d.InAdShow, "InAdShow");
    if (key == "TuiRate") return storeInt("TuiRate", d.tuijian_Rate, "tuijian_Rate");
    if (key == "TuiIcon") return storeText("TuiIcon", d.tujian_icon, "tujian_icon");
    if (key == "TuiAppId") {
        const auto v = textMember(data, "TuiAppId");
        if (!v) return false;
        if (*v != d.tujian_appId) {
            // Must come before the id is replaced, because the key is built from the old id: going
            // from "a" to "b" resets "a_tui". After the assignment it would reset "b_tui" instead.
            publicMethods::SaveIntPrefs(d.tujian_appId + "_tui", 0);
            publicMethods::SaveIntPrefs("LastPopTuiTimes", 0);
            d.tujian_appId = *v;
            publicMethods::SaveStringPrefs("tujian_appId", *v);
        }
        return true;
    }
    if (key == "IAdShow") return storeInt("IAd_Show", d.IAd_Show, "IAdShow");
    if (key == "IAdUnit") {
        const auto it = data.find("IAd_Unit");
        // An explicit null means no change and lets the answer go on, as an empty text does below;
        // a missing member still ends it.
        if (it != data.end() && it->is_null()) return true;
        const auto v = textMember(data, "IAd_Unit");
        if (!v) return false;
        if (!v->empty() && *v != d.IAd_Unit) {
            d.IAd_Unit = *v;
            publicMethods::SaveStringPrefs("IAdUnit", *v);
        }
        return true;
    }
    if (key == "FlowAppInfo") {
        if (!contains(JsonStr, "FlowAppInfo")) return true;
        return storeText("FlowAppInfo", d.flowAppInfo, "flowAppInfo");
    }
    if (key == "FlowTuiIcon") return storeText("FlowTuiIcon", d.flowtujian_icon, "flowtujian_icon");
    if (key == "FlowTuiAppleId") {
        const auto v = textMember(data, "FlowTuiAppleId");
        if (!v) return false;
        if (*v != d.flowtui_appleId) {
            // Clears the retired mark of the outgoing app, the key FlowAds builds with
            // retiredKey(), so the banner is not held back by it if that app is promoted again. As
            // with "TuiAppId", this needs the old id and so precedes the assignment.
            publicMethods::SaveIntPrefs(d.flowtui_appleId + "_flowtui", 0);
            d.flowtui_appleId = *v;
            publicMethods::SaveStringPrefs("flowtui_appleId", *v);
        }
        return true;
    }
    // The score arrives as text and belongs to the board selected at this moment, not to one named
    // by the answer. Text that is no number becomes 0 and is passed over without failing the
    // answer.
    if (key == "score") {
        const auto text = textMember(data, "score");
        if (!text) return false;
        const int v = decimalOrZero(*text);
        const int board = d.levelMode_Index;
        // validBoard() guards the two array accesses below.
        if (v >= 1 && d.validBoard(board)) {
            auto& submitted = d.SubmitHighScore[static_cast<std::size_t>(board)];
            // Both values only rise, each on its own: with 500 arriving, a submitted 300 becomes
            // 500 while a high score of 800 stays.
            if (v > submitted) submitted = v;
            if (d.getHighScore(board) < v) d.HIGHSCORE[static_cast<std::size_t>(board)] = v;
            d.saveHighSore(board, false);
        }
        return true;
    }
    if (key == "LevelScoreString" || key == "LevelStarString") {
        const auto text = textMember(data, key == "LevelScoreString" ? "LevelScoreString" : "LevelStarString");
        if (!text) return false;
        bool levelBoard = false;
        for (int type : d.HighscoreType) levelBoard = levelBoard || type == d.levelMode_Index;
        // A restored text may not set the player back: with unlock_level at 12, a text that
        // unlocks 10 is ignored and one that unlocks 12 or more is loaded. The score and star
        // texts are judged separately, and neither is loaded unless the selected mode is listed in
        // HighscoreType.
        if (levelBoard && publicMethods::GetUnlockLevel(*text) >= d.unlock_level) {
            d.LoadGameData(d.levelMode_Index, key == "LevelScoreString" ? "score" : "star", *text);
        }
        return true;
    }
    return true;  // any other key does nothing
}
