// bubbles: the game.
//
// The menu, the pause and result windows and the other pages are not built
// yet. Until they are, the game opens straight onto the playing field: the
// player aims by dragging on the field and shoots on release; a cleared level
// leads to the next with the score carried, a lost one starts the series
// again. Settings and the best score live in the real settings store.
//
// --headless runs the same game without a window, with the built-in player
// aiming; --frames and --screenshot make a picture of it.
#include <cstdio>
#include <memory>

#include "app/AppOptions.hpp"
#include "art/ArtLibrary.hpp"
#include "core/Log.hpp"
#include "core/Object.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SdlAudio.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/services/SystemDevice.hpp"
#include "game/Timeout.hpp"
#include "tools/GamePlayScene.hpp"
#include "tools/SimBot.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// Seconds between the end of a level and the start of the next.
constexpr double kBetweenLevels = 2.0;
// Frames the built-in player waits with a loaded launcher before it shoots,
// so each shot's bursts and drops play out first.
constexpr int kBotSettleFrames = 40;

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

    Art::ArtLibrary art;
    const std::string sceneJson = GamePlayScene::readSceneFile(GamePlayScene::defaultScenePath());
    if (sceneJson.empty()) return 1;

    std::unique_ptr<Engine::Backend> backend;
    std::unique_ptr<Engine::Audio::AudioOutput> audio;
    if (options.headless) {
        backend = std::make_unique<Engine::HeadlessBackend>();
        audio = std::make_unique<Engine::Audio::HeadlessAudio>();
    } else {
        Engine::Sdl::SdlBackendOptions sdlOptions;
        sdlOptions.fullscreen = options.fullscreen;
        // The window shows the 480 x 800 design space one design unit per
        // pixel until it is resized larger.
        sdlOptions.textures = Engine::Sdl::artTextureSource(art, 1.0f);
        auto window = Engine::Sdl::SdlBackend::create(std::move(sdlOptions));
        if (!window) {
            std::fprintf(stderr,
                         "bubbles: no game window could be opened (the line above says why).\n"
                         "To run without a window: bubbles --headless --frames 600 --screenshot shot.png\n"
                         "(the built-in player plays; the picture shows the last frame).\n");
            return 1;
        }
        backend = std::move(window);
        audio = std::make_unique<Engine::Sdl::SdlAudio>();
    }
    Engine::Sdl::addArtSounds(art, audio->clips());

    GamePlayScene game(sceneJson, device.random().nextInt(1 << 30), std::move(backend), *audio);
    if (!game.ok()) return 1;
    GamePlayPage& page = *game.page();
    int level = 1;
    page.startLevel(level, 0);
    std::printf("Bubbles 0.1.0: settings in %s (start %d, best score %d).\n", files.prefsPath().c_str(),
                store.logTime, store.getHighScore(store.scoreMode_Index));
    if (!options.headless) {
        std::puts("Drag on the field to aim, release to shoot. Menus and windows are not built yet:\n"
                  "a cleared level leads to the next, a lost one starts the series again.");
    }

    const SimBot bot;
    int readyFrames = 0;
    double levelOverAt = -1;
    long long frames = 0;
    while (!game.runtime().backend().quitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        const GameLogic* logic = page.logic();
        const double now = game.scene().time();
        if (logic && logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) {
            if (levelOverAt < 0) {
                levelOverAt = now;
                const bool won = logic->gameStatus() == GameLogic::GAME_STATUS_WON;
                store.saveHighSore(store.scoreMode_Index, page.score(), false);
                std::printf("Level %d %s with %d points.\n", level, won ? "cleared" : "lost", page.score());
            } else if (now - levelOverAt >= kBetweenLevels) {
                const bool won = logic->gameStatus() == GameLogic::GAME_STATUS_WON;
                const int score = won ? page.score() : 0;
                level = won ? level + 1 : 1;
                page.endLevel();
                page.startLevel(level, score);
                levelOverAt = -1;
            }
        } else if (options.headless && logic && game.readyToShoot()) {
            const Timeout* t = page.timeoutObject();
            if ((!t || t->doNum() == 0) && ++readyFrames >= kBotSettleFrames) {
                readyFrames = 0;
                game.aimAndShoot(bot.chooseAngle(*logic));
                frames += 3;
                continue;
            }
        }
        game.step();
        ++frames;
    }

    if (options.screenshot) {
        // The same pictures the window draws, at its one pixel per design unit.
        Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art, 1.0f));
        if (!renderer.saveScreenshot(game.scene(), *options.screenshot)) return 1;
        std::printf("Screenshot of frame %lld written to %s\n", frames, options.screenshot->c_str());
    }
    store.saveHighSore(store.scoreMode_Index, page.score(), false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rc = run(argc, argv);
    GameData::resetInstance();
#ifndef NDEBUG
    // Everything the run made is gone by now: what is still registered leaked.
    if (const std::size_t alive = ObjectRegistry::liveCount(); alive > 0) {
        Log::warning("debug build: " + std::to_string(alive) + " objects still alive at exit");
    }
#endif
    return rc;
}
