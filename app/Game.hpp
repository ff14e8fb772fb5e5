#pragma once
// The composition root: the one place that builds what a running game needs,
// once, and hands it to the scene as one record of services (files,
// settings store, device, HTTP client, host, backend, audio output). Nothing
// else in the program makes a service or keeps one in a process-wide slot;
// the game data store is handed its settings and device by the stage.
//
// Start-up is arranged for the first menu frame: while this thread opens the
// window, one worker reads the scene files and draws the menu's pictures (on
// as many threads as there are usable cores, two to four) and another opens
// the settings file; the audio device opens and the sounds are made once
// the first frame is out.
//
// A windowless run (--headless) is a tool, not a player: without --data-dir
// it keeps its settings in a fresh temporary folder removed at the end, its
// host opens no browser, and the built-in player presses only the buttons
// it means.
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "app/AppOptions.hpp"
#include "app/RecordSession.hpp"
#include "art/ArtLibrary.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/Services.hpp"
#include "engine/services/Prefs.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/services/Http.hpp"

class AutoPlayer;
class DesktopHost;
class GameScene;
namespace Engine {
class Backend;
namespace Audio {
class AudioOutput;
}
namespace Sdl {
class ReadyTextures;
class SdlAudio;
}
}  // namespace Engine

class Game {
public:
    // Builds and starts the game on the menu; null, with the reason on
    // stderr, when it cannot (no window, missing scene files).
    // replay: the recorded game to play again (--replay), already read.
    static std::unique_ptr<Game> create(const AppOptions& options, std::optional<Record> replay = std::nullopt);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Frames until the player closes the window (or --frames have run),
    // then the quit's upload and the screenshot. The process's exit status.
    int run();
    // One frame of run(): false, without running it, once the game has
    // ended (the window closed, --frames ran). The browser build has no
    // loop of its own: its page calls this once per animation frame.
    bool step();
    // What run() does after the last frame; the process's exit status.
    int finish();

private:
    struct Settings;
    struct TempDataDir;

    Game(const AppOptions& options, std::optional<Record> replay);
    bool start();
    void frame(long long index);
    void soundsReady();
    void reportFirstFrame() const;
    bool saveScreenshot(long long frames);

    const std::chrono::steady_clock::time_point started_;
    const AppOptions options_;
    long long frames_ = 0;
    Art::ArtLibrary art_;
    std::unique_ptr<TempDataDir> tempDataDir_;
    // The trace, and a recorded or replayed game's record (app/RecordSession).
    RecordSession session_;
    // The workers of the start-up (their futures end before what they use).
    std::promise<std::optional<std::vector<Engine::SceneDescription>>> readFiles_;
    std::future<std::optional<std::vector<Engine::SceneDescription>>> sceneFiles_;
    std::future<void> menuArt_;
    // The two bitmap fonts' advances ("font1", "font2"), measured by that
    // worker once the pictures are made: the scene's start only reads them.
    std::vector<float> fontWidths_[2];
    // The menu's pictures, taken from the library by that worker and made
    // ready for upload; the window's texture source hands them out.
    std::shared_ptr<Engine::Sdl::ReadyTextures> readyTextures_;
    bool trimmed_ = false;  // the workers' freed memory handed back
    std::future<std::unique_ptr<Settings>> openSettings_;
    std::future<std::vector<Engine::Audio::AudioClip>> sounds_;

    std::unique_ptr<Settings> settings_;
    // Open from the scene's start to the first frame (Game::start).
    std::optional<Engine::Prefs::Batch> startWrites_;
    Engine::Http http_;
    std::unique_ptr<Engine::Backend> backend_;
    Engine::Backend* shown_ = nullptr;  // the backend that shows the game, under any wrapper
    std::unique_ptr<Engine::Audio::AudioOutput> audio_;
    Engine::Sdl::SdlAudio* laterAudio_ = nullptr;  // audio_, when its device opens after the first frame
    std::unique_ptr<DesktopHost> host_;
    std::optional<Engine::Services> services_;
    std::unique_ptr<GameScene> game_;
    std::unique_ptr<AutoPlayer> player_;
};
