// bubbles: the game.
//
// The window and its pages are not built yet. Until they are, the game opens
// its real settings store (so best scores and start counts persist), then
// plays a short series with the built-in player in the rule simulator and
// says so.
#include <cstdio>
#include <memory>

#include "app/AppOptions.hpp"
#include "core/Log.hpp"
#include "core/Object.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/services/SystemDevice.hpp"
#include "tools/Simulator.hpp"

namespace {

int run(int argc, char** argv) {
    AppOptions options;
    std::string error;
    switch (AppOptions::parse(argc, argv, options, error)) {
        case AppOptions::Result::Help: std::fputs(AppOptions::usage(), stdout); return 0;
        case AppOptions::Result::Version: std::puts("bubbles 0.1.0"); return 0;
        case AppOptions::Result::Error: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case AppOptions::Result::Run: break;
    }

    const Engine::Files files = Engine::Files::fromEnvironment(options.dataDir);
    files.ensureDirectories();
    Engine::SqlitePrefs prefs(files.prefsPath());
    Engine::SystemDevice device(prefs);
    publicMethods::attach(&prefs, &device);
    GameData& store = GameData::getInstance();
    store.InitAry();
    store.Phone_UUID = device.deviceId();
    store.InitGameData();
    if (options.server) store.ServerHost = *options.server;

    std::printf("Bubbles 0.1.0: settings in %s (start %d, best score %d).\n", files.prefsPath().c_str(), store.logTime,
                store.getHighScore(store.scoreMode_Index));
    std::puts("The game window is not built yet: playing a short series of three levels with the built-in\n"
              "player in the headless rule simulator instead (bubbles-sim --bot --levels 3).");
    SimOptions sim;
    sim.bot = true;
    sim.levels = 3;
    sim.seed = static_cast<std::uint64_t>(device.random().nextInt(1 << 30)) + 1;
    const SimSummary summary = runSimulation(sim, nullptr);
    std::printf("%s\n", summary.json().c_str());
    std::printf("Level %d %s with %d points after %d shots; %d level(s) cleared.\n", summary.level,
                summary.status == "won" ? "won" : summary.status == "lost" ? "lost" : "still running", summary.score,
                summary.shots, summary.levelsWon);
    // The series counts as played: its score is offered to the best-score board.
    store.saveHighSore(store.scoreMode_Index, summary.score, false);
    GameData::resetInstance();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = run(argc, argv);
#ifndef NDEBUG
    // Everything the run made is gone by now: what is still registered leaked.
    if (const std::size_t alive = ObjectRegistry::liveCount(); alive > 0) {
        Tavolin::Core::Utils::Log::warning("debug build: " + std::to_string(alive) + " objects still alive at exit");
    }
#endif
    return rc;
}
