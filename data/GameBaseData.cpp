/*
 * Keeps the game's state in public fields and moves it to and from the settings through
 * publicMethods. attachServices comes first, since prefs() and device() stop the program without
 * it; InitGameData then fills the fields, and RequestEngineData acts on the activate_bool read
 * there. Best scores are instead read on demand and merged with the stored ones. publicMethods
 * reaches the settings through GameData::getInstance(), so the services must be attached to that
 * instance. Calls to the platform are skipped when there is no bridge.
 */
#include "data/GameBaseData.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/Log.hpp"
#include "core/Saturating.hpp"
#include "data/Constant.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "data/PlatformBridge.hpp"
#include "data/ServerAddress.hpp"
#include "data/publicMethods.hpp"
#include "engine/services/Prefs.hpp"

using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::saturatingAdd;

namespace {

std::string highScoreKey(int index) { return "HIGHSCORES_" + std::to_string(index); }

}  // namespace

void GameBaseData::InitAry() {}

// The handle stores a plain Object, so the cast looks across to the interface; an object that is
// no PlatformBridge gives null, which callers must test.
PlatformBridge* GameBaseData::bridge() const { return dynamic_cast<PlatformBridge*>(GameInterface.get()); }

void GameBaseData::setGameInterface(Object* bridgeObject) { GameInterface = Handle<Object>(bridgeObject); }

void GameBaseData::attachServices(Engine::Prefs& prefs, Engine::Device& device) {
    prefs_ = &prefs;
    device_ = &device;
    // A table opened from the previous settings store must not survive the switch; the next
    // scoreTable() opens one from the new store.
    scoreTable_.reset();
}

Engine::ScoreTable& GameBaseData::scoreTable() {
    if (!scoreTable_) {
        scoreTable_ = prefs().openScoreTable();
    }
    return *scoreTable_;
}

namespace {
constexpr const char* kLastNameKey = "LastName";

bool usableName(std::string_view name) {
    return !name.empty() && name.size() <= Engine::ScoreTable::MAX_NAME_BYTES && Engine::ScoreTable::validUtf8(name);
}
}  // namespace

std::string GameBaseData::playerName() const {
    // A missing name passes quietly, while a stored one that fails usableName is logged; both fall
    // through to the environment.
    if (prefs().hasKey(kLastNameKey)) {
        const std::string last = prefs().getString(kLastNameKey);
        if (usableName(last)) return last;
        Log::warning(std::string("\"") + kLastNameKey + "\" holds no usable name; the system user's is offered");
    }
    for (const char* var : {"USER", "LOGNAME"}) {
        const char* v = std::getenv(var);
        if (v && usableName(v)) return v;
    }
    return "PLAYER";
}

void GameBaseData::playerName(std::string_view name) {
    if (!usableName(name)) {
        Log::warning("A player name must be 1 to 64 bytes of UTF-8; it is not remembered");
        return;
    }
    prefs().setString(kLastNameKey, name);
}

namespace {
[[noreturn]] void unwired(const char* what) {
    Log::error(std::string("GameData: the ") + what + " was used before the stage handed it over");
    std::abort();
}
}  // namespace

Engine::Prefs& GameBaseData::prefs() const {
    if (!prefs_) unwired("settings store");
    return *prefs_;
}

Engine::Device& GameBaseData::device() const {
    if (!device_) unwired("device");
    return *device_;
}

void GameBaseData::setScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
    PhoneRatio = std::to_string(width) + "x" + std::to_string(height);
}

// CanSubmitToServer is indexed after this check too, so it must stay as long as HIGHSCORE.
bool GameBaseData::validBoard(int index) const {
    if (index >= 0 && index < static_cast<int>(HIGHSCORE.size())) return true;
    Log::warning("no score board " + std::to_string(index) + "; the request is ignored");
    return false;
}

void GameBaseData::InitGameData() {
    const bool debug = GameData::IsDebug();
    web_config_version = publicMethods::ReadIntPrefs("web_config_version", 1);
    activate_bool = publicMethods::ReadIntPrefs("activate", 0);
    earn_gem = debug ? 1 : publicMethods::ReadIntPrefs("earn_gem", 0);

    logTime = saturatingAdd(publicMethods::ReadIntPrefs("logTime", 0), 1);
    publicMethods::SaveIntPrefs("logTime", logTime);

    GameConfig::GEMNUM = debug ? 10 : publicMethods::ReadIntPrefs("GemNum", 0);

    if (Phone_Name.empty()) Phone_Name = publicMethods::ReadStringPrefs("PhoneName", "");
    if (UserEmails.empty()) UserEmails = publicMethods::ReadStringPrefs("UserEmails", "");

    updateVersion = publicMethods::ReadIntPrefs("updateVersion", 0);
    update_time_cha = publicMethods::ReadIntPrefs("updateTimeCha", 1);
    InAdShow = publicMethods::ReadIntPrefs("InAdShow", 0);
    IAd_Show = publicMethods::ReadIntPrefs("IAdShow", 1);
    IAd_Unit = publicMethods::ReadStringPrefs("IAdUnit", "");
    RateAppId = publicMethods::ReadStringPrefs("RateAppId", "");
    tujian_icon = publicMethods::ReadStringPrefs("tujian_icon", "");
    tujian_appId = publicMethods::ReadStringPrefs("tujian_appId", "");
    flowtujian_icon = publicMethods::ReadStringPrefs("flowtujian_icon", "");
    flowtui_appleId = publicMethods::ReadStringPrefs("flowtui_appleId", "");
    flowAppInfo = publicMethods::ReadStringPrefs("flowAppInfo", "");
    tuijian_Rate = publicMethods::ReadIntPrefs("tuijian_Rate", 0);
    // The default may be a view into ServerHost itself; that holds because ReadStringPrefs returns
    // its own string before the assignment replaces the old one. With nothing stored, the check
    // below therefore tests a host set before this call.
    ServerHost = publicMethods::ReadStringPrefs("ServerHost", ServerHost.empty() ? DEFAULT_SERVER_HOST : ServerHost);
    if (const std::optional<std::string> bad = ServerAddress::problem(ServerHost)) {
        // Left as it is in the settings: a later version may read it better.
        Log::warning("the stored game server address \"" + ServerHost + "\" " + *bad + "; using " +
                     std::string(DEFAULT_SERVER_HOST));
        ServerHost = std::string(DEFAULT_SERVER_HOST);
    }
    ImageServiceHost = publicMethods::ReadStringPrefs(
        "ImageServiceHost", ImageServiceHost.empty() ? DEFAULT_IMAGE_HOST : ImageServiceHost);

    // Both calls can move unlock_level, so when both strings are usable and have a piece above 0,
    // the scores, read second, decide. If neither sets it, the initial -1 becomes 1 below.
    readProgress(levelStarAry, publicMethods::ReadStringPrefs("levelStarString", ""));
    readProgress(levelScoreAry, publicMethods::ReadStringPrefs("levelScoreString", ""));
    if (unlock_level == -1) unlock_level = 1;
    if (check_sign) CheckSignIn();
}

// The list is reset before any check, so a false return leaves min_level zeros in it. Fewer than
// six pieces are refused; more than min_level pieces lengthen the list. Each piece above 0
// overwrites unlock_level, so the last one decides: "3|2|0|1|0|0" ends at index 3 and gives 5.
// With none above 0, unlock_level keeps its value.
bool GameBaseData::readProgress(std::vector<int>& list, std::string_view data) {
    list.assign(static_cast<std::size_t>(min_level), 0);
    if (data.empty()) return false;
    const std::vector<int> pieces = publicMethods::ParsePieces(data);
    if (pieces.size() < 6) return false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i >= list.size()) list.push_back(0);
        list[i] = pieces[i];
        if (pieces[i] > 0) unlock_level = static_cast<int>(i) + 2;
    }
    return true;
}

void GameBaseData::LoadGameData(int /*index*/, std::string_view Type, std::string_view Data) {
    if (Type == "star") {
        // Only a text that readProgress accepted is written, so a short or empty one leaves the
        // stored string as it was.
        if (readProgress(levelStarAry, Data)) publicMethods::SaveStringPrefs("levelStarString", Data);
    } else if (Type == "score") {
        if (readProgress(levelScoreAry, Data)) publicMethods::SaveStringPrefs("levelScoreString", Data);
    }
    if (unlock_level == -1) unlock_level = 1;
}

void GameBaseData::RequestEngineData() {
    PlatformBridge* b = bridge();
    // activate_bool is 0 until InitGameData has read it, so an earlier call would request the game
    // data even when a positive value is stored.
    if (activate_bool == 0) {
        if (b) b->RequestGameData();
        needUpdateOnline = false;
    }
    if (b) b->GetNetWorkState();
}

int GameBaseData::getHighScore(int index) {
    if (!validBoard(index)) return 0;
    const std::string key = highScoreKey(index);
    const int stored = publicMethods::ReadRawIntPrefs(key);
    int& best = HIGHSCORE[static_cast<std::size_t>(index)];
    // The larger of the two values wins: with 0 in memory and 500 stored, best becomes 500.
    if (stored > best) {
        best = stored;
        publicMethods::SaveIntPrefs(key, stored);
    }
    return best;
}

void GameBaseData::saveHighSore(int index, int tempHigh, bool submit) {
    if (!validBoard(index)) return;
    // getHighScore merges the stored best first, so with 500 stored and 0 in memory a run of 300
    // writes nothing. Submitting does not depend on a new best.
    if (getHighScore(index) < tempHigh) {
        HIGHSCORE[static_cast<std::size_t>(index)] = tempHigh;
        publicMethods::SaveIntPrefs(highScoreKey(index), tempHigh);
    }
    if (submit) {
        if (PlatformBridge* b = bridge()) b->SubmitScoreAuto(index);
    }
}

void GameBaseData::saveHighSore(int index, bool submit) {
    if (!validBoard(index)) return;
    publicMethods::SaveIntPrefs(highScoreKey(index), getHighScore(index));
    if (submit) {
        if (PlatformBridge* b = bridge()) b->SubmitScoreAuto(index);
    }
}

void GameBaseData::SaveGemNum(bool change) {
    // The mark is sticky: a later call with change false must not drop an upload that is still
    // due.
    GameConfig::GEMCHANGE = GameConfig::GEMCHANGE || change;
    publicMethods::SaveIntPrefs("GemNum", GameConfig::GEMNUM);
}

void GameBaseData::SaveDataToServer() {
    // The marks are cleared before the bridge runs, so one set during that call is kept.
    if (validBoard(scoreMode_Index)) CanSubmitToServer[static_cast<std::size_t>(scoreMode_Index)] = false;
    GameConfig::GEMCHANGE = false;
    if (PlatformBridge* b = bridge()) b->SaveLeveStarAndScore(getHighScore(scoreMode_Index), "1", "1");
}

void GameBaseData::CheckSignIn() {
    const int now = publicMethods::GetTimes();
    // A missing stamp reads as 0, and the coarse clock is at least 2678400 (midnight on January
    // 1), so the first check passes DayTimes and clears LogSign. After that, 19999 units change
    // nothing and 20000 do.
    if (publicMethods::ElapsedSince(publicMethods::ReadIntPrefs("LastTimes", 0)) >= Constant::DayTimes) {
        publicMethods::SaveIntPrefs("LastTimes", now);
        LogSign = false;
    }
}

void GameBaseData::ShowLeaderBoard() {
    if (PlatformBridge* b = bridge()) b->ShowLeaderBoard();
}
void GameBaseData::ShowAd() {
    if (PlatformBridge* b = bridge()) b->ShowAd();
}
void GameBaseData::HideAd() {
    if (PlatformBridge* b = bridge()) b->HideAd();
}
void GameBaseData::ShowInterstitial() {
    if (PlatformBridge* b = bridge()) b->ShowInterstitial();
}
