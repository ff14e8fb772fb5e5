#pragma once
// The one process-wide store of everything that outlives a page: sound
// switches, best scores, gems, level progress, the device identity and the
// values the online configuration delivers. Loaded once at start-up from the
// settings store; every persisted change is written straight back in the
// same call (the values of one server answer as one commit at the end of its
// handling), never saved at shutdown.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "engine/services/ScoreTable.hpp"

class PlatformBridge;

namespace Engine {
class Device;
class Prefs;
}  // namespace Engine

class GameBaseData {
public:
    virtual ~GameBaseData() = default;

    // --- configuration and set-up --------------------------------------
    virtual void InitAry();
    void InitGameData();
    void RequestEngineData();

    // --- scores, gems, progress -----------------------------------------
    int getHighScore(int index);
    void saveHighSore(int index, int tempHigh, bool submit);
    void saveHighSore(int index, bool submit);
    void SaveGemNum(bool change);
    bool enableLeaderBoard() const { return LeaderNum > 0; }
    void LoadGameData(int index, std::string_view Type, std::string_view Data);
    void SaveDataToServer();
    void CheckSignIn();

    // --- forwarding to the platform bridge ------------------------------
    void ShowLeaderBoard();
    void ShowAd();
    void HideAd();
    void ShowInterstitial();

    // The bridge, kept by handle: the stage's tree owns it.
    PlatformBridge* bridge() const;
    void setGameInterface(Object* bridgeObject);

    // The settings store and the device the store reads and writes
    // through, handed over once by the stage's set-up (or a test) before
    // anything is read. Reaching them before that is a wiring fault: one
    // line, then the program stops (no quiet substitute store).
    void attachServices(Engine::Prefs& prefs, Engine::Device& device);
    Engine::Prefs& prefs() const;
    Engine::Device& device() const;

    // The table of the best runs beside the settings: in the settings
    // database when the settings are on disk, else in memory. Made on first
    // use after attachServices.
    Engine::ScoreTable& scoreTable();
    // The name a new entry is offered: "LastName" when it holds a short
    // UTF-8 text, else the system user's name, else "PLAYER".
    std::string playerName() const;
    // Remembers the name last used ("LastName"); an invalid one is refused
    // (logged).
    void playerName(std::string_view name);

    // The screen the game runs on, in device pixels (for "PhoneRatio").
    void setScreenSize(int width, int height);

    // Whether a board's index is valid; scores of unknown boards are refused
    // with a log line.
    bool validBoard(int index) const;

private:
    Engine::Prefs* prefs_ = nullptr;
    Engine::Device* device_ = nullptr;
    std::unique_ptr<Engine::ScoreTable> scoreTable_;

public:
    // Fields (names as the store's users know them).
    Handle<Object> GameInterface;
    bool music = true;
    bool sound = true;
    bool needUpdateOnline = true;
    bool LogSign = true;
    bool Init = false;
    int logTime = 0;
    int activate_bool = 0;
    int levelMode_Index = 0;
    int scoreMode_Index = 0;
    int LeaderNum = 1;
    std::vector<int> HighscoreType{0};
    std::vector<int> HIGHSCORE{0};
    std::vector<int> SubmitHighScore{0};
    std::vector<bool> CanSubmitToServer{false};
    std::vector<int> levelStarAry = std::vector<int>(100, 0);
    std::vector<int> levelScoreAry = std::vector<int>(100, 0);
    std::string ServerHost;
    std::string ImageServiceHost;
    std::string RateAppId;
    std::string flowtujian_icon, flowtui_appleId, flowAppInfo;
    std::string tujian_icon, tujian_appId;
    std::string IAd_Unit;
    std::string Phone_Name, UserEmails;
    std::string Phone_UUID;
    std::string PhoneRatio;
    bool ShowMainAd = false;
    bool AdaptionMain = false;
    bool check_sign = true;
    int ScreenMode = 0;
    int NetAvailable = 0;
    int web_config_version = 1;
    int earn_gem = 0;
    int updateVersion = 0;
    int InAdShow = 0;
    int IAd_Show = 1;
    int update_time_cha = 1;
    int appId = 36;
    int tuijian_Rate = 0;
    int unlock_level = -1;
    int min_level = 100;

    // Screen-adaptation thresholds and the design space.
    float maxRatio = 0;
    float MainAdShowRatio = 0;
    float designWidth = 480, designHeight = 800;      // design units
    float engineWidth = 4.8f, engineHeight = 8.0f;    // engine units
    int screenWidth = 0, screenHeight = 0;            // device pixels

    // Defaults of the two hosts; settings, replaced from the stored values.
    static constexpr std::string_view DEFAULT_SERVER_HOST = "http://localhost/";
    static constexpr std::string_view DEFAULT_IMAGE_HOST = "http://localhost/";

protected:
    // Reads a progress string into a list; returns whether it had enough pieces.
    bool readProgress(std::vector<int>& list, std::string_view data);
};
