// libFuzzer target: any bytes as a game server answer, through the handler
// the first byte picks ('0' device report, '1' configuration, '2' progress
// upload; others: the transport failed), on a store that starts each input
// fresh. The handlers must apply what is well formed, stop at the first
// fault with a log line, and never crash or overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Log.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "platform/PhoneInterface.hpp"

namespace {

struct Bridge final : PhoneInterface {
    using PhoneInterface::PhoneInterface;
    void SubmitScoreAuto(int) override {}
    void ShowLeaderBoard() override {}
    void ShowAd() override {}
    void HideAd() override {}
    void ShowInterstitial() override {}
    void GetNetWorkState() override {}
};

struct World {
    Tavolin::Core::Utils::ScopedLogSink quiet{[](Tavolin::Core::Utils::LogLevel, std::string_view) {}};
    Engine::Scene scene;
    Engine::Http http;
    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    Bridge* bridge = &scene.createNode("bridge").addBehaviour<Bridge>(http, [] { return 0.0; });
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    if (size == 0) return 0;
    world.prefs.deleteAll();
    GameData::resetInstance();
    GameData::getInstance().attachServices(world.prefs, world.device);
    GameData& d = GameData::getInstance();
    d.setScreenSize(720, 1280);
    d.InitAry();
    d.InitGameData();

    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0]) {
        case '0': world.bridge->onGameDataAnswer(true, body, ""); break;
        case '1': world.bridge->onConfigAnswer(true, body, ""); break;
        case '2': world.bridge->onUploadAnswer(true, body, ""); break;
        default:
            world.bridge->onGameDataAnswer(false, "", body);
            world.bridge->onConfigAnswer(false, "", body);
            break;
    }
    // What was applied must read back as the store's own rules say.
    d.getHighScore(d.levelMode_Index);
    publicMethods::GetUnlockLevel(publicMethods::ReadStringPrefs("levelScoreString", ""));
    return 0;
}
