/*
 * Holds the single GameData instance, created on first use, and gives it this game's fixed
 * configuration.
 */
#include "data/GameData.hpp"

#include "data/Constant.hpp"
#include "data/GameConfig.hpp"
#include "data/publicMethods.hpp"

namespace {

std::unique_ptr<GameData>& instance() {
    static std::unique_ptr<GameData> store;
    return store;
}

}  // namespace

GameData& GameData::getInstance() {
    auto& store = instance();
    if (!store) store = std::make_unique<GameData>();
    return *store;
}

// The GameConfig values are statics outside the store, so destroying it would leave them set.
// References from getInstance() dangle afterwards, and the next instance needs attachServices
// again.
void GameData::resetInstance() {
    instance().reset();
    GameConfig::Platform = 0;
    GameConfig::SaveServiceType = 0;
    GameConfig::GEMNUM = 0;
    GameConfig::GEMCHANGE = false;
}

void GameData::InitAry() {
    if (IsDebug()) NetAvailable = 1;
    LeaderNum = 1;
    HighscoreType = {0};
    levelMode_Index = 0;
    scoreMode_Index = 0;
    // The three lists share one length because validBoard tests only HIGHSCORE. Zeroed bests come
    // back from the settings through getHighScore.
    HIGHSCORE.assign(static_cast<std::size_t>(LeaderNum), 0);
    SubmitHighScore.assign(static_cast<std::size_t>(LeaderNum), 0);
    CanSubmitToServer.assign(static_cast<std::size_t>(LeaderNum), false);
    ScreenMode = Constant::PORTRAIR;
    GameConfig::Platform = Constant::ANDROID;
    GameConfig::SaveServiceType = Constant::SAVE_HIGHMODE;
    maxRatio = 0.665f;
    MainAdShowRatio = 0.604f;
    if (ServerHost.empty()) ServerHost = std::string(DEFAULT_SERVER_HOST);
    if (ImageServiceHost.empty()) ImageServiceHost = std::string(DEFAULT_IMAGE_HOST);
    appId = 36;
    // Rebuilds PhoneRatio from the current fields; a width of 0 means no screen size was given
    // yet.
    if (screenWidth > 0) setScreenSize(screenWidth, screenHeight);
    // Portrait design space: 480 x 800 design units, 4.8 x 8 engine units.
    designWidth = 480;
    designHeight = 800;
    engineWidth = 4.8f;
    engineHeight = 8.0f;
}
