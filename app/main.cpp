// bubbles: the game.
//
// Opens the game window on the menu: play, help, high score and the sound
// switch; the level series with its pause, result and level windows. The
// settings, the best score and the picture cache live in the data folder;
// the game server is the stored setting or --server. Without a reachable
// server the game plays fully offline and shows no promotion.
//
// --headless runs the same game without a window, the built-in player
// pressing "play" and aiming; --frames and --screenshot make a picture of
// it. What the game is built from is app/Game (the composition root).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.hpp"
#include "app/Game.hpp"
#include "app/RecordFile.hpp"
#include "core/Log.hpp"
#include "core/Object.hpp"
#include "data/GameData.hpp"
#include "engine/services/ProcessSignals.hpp"

namespace {

int run(int argc, char** argv) {
    AppOptions options;
    std::string error;
    switch (AppOptions::parse(argc, argv, options, error)) {
        case AppOptions::Result::Help: std::fputs(AppOptions::usage(), stdout); return 0;
        case AppOptions::Result::Version: std::puts(AppOptions::versionLine()); return 0;
        case AppOptions::Result::Error: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case AppOptions::Result::Run: break;
    }
    // Quiet unless something is wrong; --verbose shows what the game does.
    Tavolin::Core::Utils::Log::setVerbosity(options.logVerbosity());
    // A record this version cannot play is refused before anything starts.
    std::optional<Record> replay;
    if (options.replay && !(replay = readRecord(*options.replay, error))) {
        std::fprintf(stderr, "bubbles: --replay %s: %s\n", options.replay->c_str(), error.c_str());
        return 2;
    }
    std::unique_ptr<Game> game = Game::create(options, std::move(replay));
    return game ? game->run() : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit must end a write as a full disk does (logged, the
    // value kept in memory), not kill the game.
    Engine::ignoreFileSizeSignal();
    const int rc = run(argc, argv);
    GameData::resetInstance();
#ifndef NDEBUG
    // Everything the run made is gone by now: what is still registered leaked.
    if (const std::size_t alive = ObjectRegistry::liveCount(); alive > 0) {
        Tavolin::Core::Utils::Log::warning("debug build: " + std::to_string(alive) + " objects still alive at exit");
    }
#endif
    return rc;
}
