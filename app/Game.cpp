#include "app/Game.hpp"

#include <malloc.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "app/AutoPlayer.hpp"
#include "app/GameScene.hpp"
#include "art/ArtCache.hpp"
#include "core/Log.hpp"
#include "data/GameData.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SdlAudio.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/services/SystemDevice.hpp"
#include "effects/SoundManage.hpp"
#include "platform/AndroidInterface.hpp"
#include "platform/DesktopHost.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// The window shows the design space one pixel per design unit (until it is
// resized larger); the library keeps its pictures at that scale, not at the
// size they are drawn at.
constexpr float kWindowScale = 1.0f;

// The cores this process may run on (a CPU mask or a container can leave
// fewer than the machine has).
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

Art::ArtOptions artOptions() {
    Art::ArtOptions o;
    o.pixelsPerDesignUnit = kWindowScale;
    return o;
}

}  // namespace

// The data folder, the settings store in it and the device's install id.
struct Game::Settings {
    explicit Settings(const std::optional<std::filesystem::path>& dataDir)
        : files(Engine::Files::fromEnvironment(dataDir)), prefs((files.ensureDirectories(), files.prefsPath())), device(prefs) {}
    const Engine::Files files;
    Engine::SqlitePrefs prefs;
    Engine::SystemDevice device;
};

// A data folder of one windowless run, removed with everything in it at the
// end: a tool's scores and settings never reach the player's.
struct Game::TempDataDir {
    std::filesystem::path path;
    TempDataDir() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "bubbles-headless-XXXXXX").string();
        if (ec) pattern = "/tmp/bubbles-headless-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;
};

Game::Game(const AppOptions& options)
    : started_(std::chrono::steady_clock::now()), options_(options), art_(artOptions()) {}

Game::~Game() {
    // The tree goes while every service is whole; the workers are done by
    // now or end with their futures below.
    player_.reset();
    game_.reset();
}

std::unique_ptr<Game> Game::create(const AppOptions& options) {
    // Few malloc arenas (the default allows eight per core), enough that the
    // start-up threads do not queue for one, and large blocks straight from
    // the system: the workers' freed memory goes back instead of staying in
    // per-thread pools.
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::unique_ptr<Game> game(new Game(options));
    if (!game->start()) return nullptr;
    return game;
}

bool Game::start() {
    std::optional<std::filesystem::path> dataDir = options_.dataDir;
    if (options_.headless && !dataDir) {
        tempDataDir_ = std::make_unique<TempDataDir>();
        if (tempDataDir_->path.empty()) {
            std::fprintf(stderr, "bubbles: no temporary folder for the headless run's settings; give --data-dir DIR\n");
            return false;
        }
        dataDir = tempDataDir_->path;
    }

    // A worker reads the scene files, hands them over, and draws the menu's
    // pictures on up to four threads (two where only two cores are usable:
    // more would compete with the window's start) while this thread opens
    // it; nothing here touches the library until the wait below (the window
    // only draws from it later).
    sceneFiles_ = readFiles_.get_future();
    if (!options_.headless) {
        // The menu's pictures as the last start drew them, when they are
        // still those (art/ArtCache.hpp): $XDG_CACHE_HOME/bubbles/art, or
        // the data folder's art/ with --data-dir.
        const Art::ArtCache artCache(Engine::Files::fromEnvironment(dataDir).cacheDir().parent_path() / "art",
                                     kWindowScale);
        menuArt_ = std::async(std::launch::async, [this, artCache] {
            std::vector<std::string> names;
            try {
                std::optional<std::vector<Engine::SceneDescription>> files = GameScene::readSceneFiles();
                if (files) names = GameScene::firstPageTextures(*files);
                readFiles_.set_value(std::move(files));
            } catch (...) {
                readFiles_.set_exception(std::current_exception());  // the wait below must not hang
                return;
            }
            artCache.prepare(art_, names, std::clamp(usableCores(), 2u, 4u));
        });
    } else {
        readFiles_.set_value(GameScene::readSceneFiles());
    }
    // The settings file is opened on another worker: on a first start making
    // it waits for the disk. Nothing reads the settings before the scene
    // starts.
    openSettings_ = std::async(std::launch::async, [dataDir] { return std::make_unique<Settings>(dataDir); });

    if (options_.headless) {
        backend_ = std::make_unique<Engine::HeadlessBackend>();
        audio_ = std::make_unique<Engine::Audio::HeadlessAudio>();
    } else {
        Engine::Sdl::SdlBackendOptions sdlOptions;
        sdlOptions.fullscreen = options_.fullscreen;
        sdlOptions.textures = Engine::Sdl::artTextureSource(art_, kWindowScale);
        backend_ = Engine::Sdl::SdlBackend::create(std::move(sdlOptions));
        if (!backend_) {
            std::fprintf(stderr,
                         "bubbles: no game window could be opened (the line above says why).\n"
                         "To run without a window: bubbles --headless --frames 900 --screenshot shot.png\n"
                         "(the built-in player presses play and aims; the picture shows the last frame).\n");
            return false;
        }
        // The audio device opens once the first frame is out.
        auto sdlAudio = std::make_unique<Engine::Sdl::SdlAudio>(Engine::Sdl::SdlAudio::Open::Later);
        laterAudio_ = sdlAudio.get();
        audio_ = std::move(sdlAudio);
    }

    settings_ = openSettings_.get();
    GameData& store = GameData::getInstance();
    // The desktop stand-in for the host activity answers through named
    // messages to the bridge's object, as the phone's host does. A tool's
    // run opens no browser.
    DesktopHost::Launch launch = DesktopHost::spawnDetached;
    if (options_.headless) {
        launch = [](const std::vector<std::string>& argv) {
            Log::message("headless run: not starting " + (argv.empty() ? std::string("a program") : argv.front()));
            return false;
        };
    }
    host_ = std::make_unique<DesktopHost>(
        settings_->prefs, [&store] { return store.ServerHost; },
        [this] { return game_ ? game_->scene().realTime() : 0.0; },
        [this](const std::string& message, const std::string& argument) {
            if (!game_) return;
            Engine::Scene& scene = game_->scene();
            if (Engine::Node* bridge = scene.find(AndroidInterface::OBJECT_NAME)) {
                scene.sendMessage(*bridge, message, Value(argument));
            }
        },
        std::move(launch));
    services_.emplace(Engine::Services{settings_->files, settings_->prefs, settings_->device, http_, *host_, *backend_,
                                       *audio_});
    game_ = std::make_unique<GameScene>(*services_, [this](std::string_view font) {
        if (menuArt_.valid()) menuArt_.wait();  // the workers are done with the library
        return art_.glyphWidths(font);
    });

    std::optional<std::vector<Engine::SceneDescription>> described = sceneFiles_.get();
    if (!described || !game_->start(std::move(*described))) return false;
    if (menuArt_.valid()) menuArt_.wait();
    // The start-up's online work waits 0.3 s: a server named on the command
    // line is in place before it.
    if (options_.server) store.ServerHost = *options_.server;
    std::printf("Bubbles 0.1.0: settings in %s (best score %d).\n", settings_->files.prefsPath().c_str(),
                store.getHighScore(store.scoreMode_Index));
    std::fflush(stdout);
    if (options_.headless) player_ = std::make_unique<AutoPlayer>(*game_);
    return true;
}

void Game::soundsReady() {
    if (!sounds_.valid() || sounds_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    for (Engine::Audio::AudioClip& clip : sounds_.get()) audio_->clips().add(std::move(clip));
    if (Stage* st = game_->stage()) {
        if (SoundManage* fx = st->Sound.get()) fx->clipsArrived();
        if (MusicManage* music = st->Music.get()) music->clipsArrived();
    }
}

void Game::frame(long long index) {
    http_.poll();
    host_->poll();
    if (player_) player_->act();
    game_->step();
    if (index == 0) {
        reportFirstFrame();
        // Making the sounds takes longer than drawing the menu: they are
        // made on a worker once the menu is on screen and join the players
        // when ready (until then the players name placeholders and stay
        // silent).
        if (laterAudio_) laterAudio_->openDevice();
        sounds_ = std::async(std::launch::async, Engine::Sdl::artSounds);
    }
    soundsReady();
    if (backend_->takeFocusLoss()) {
        if (Stage* s = game_->stage()) s->OnApplicationFocus(false);
    }
}

void Game::reportFirstFrame() const {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // The wall-clock time lets a benchmark count from the launch, before the
    // libraries were loaded.
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    std::printf("First frame drawn %lld ms after start (at unix time %lld ms).\n", static_cast<long long>(ms.count()),
                static_cast<long long>(wall.count()));
    std::fflush(stdout);
}

int Game::run() {
    long long frames = 0;
    while (!backend_->quitRequested()) {
        if (options_.frames && frames >= *options_.frames) break;
        frame(frames);
        ++frames;
    }
    if (Stage* s = game_->stage()) s->OnApplicationQuit();
    const bool shot = !options_.screenshot || saveScreenshot(frames);
    // A last upload gets a moment to leave; the game never waits longer.
    for (int i = 0; i < 20 && http_.pending() > 0; ++i) http_.poll(25);
    return shot ? 0 : 1;
}

bool Game::saveScreenshot(long long frames) {
    // The same pictures the window draws, at its one pixel per design unit.
    Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art_, kWindowScale));
    // Pictures the game made at run time (a downloaded icon) as well.
    if (auto* headless = dynamic_cast<const Engine::HeadlessBackend*>(backend_.get())) {
        for (const auto& [name, picture] : headless->textures()) renderer.addTexture(name, picture);
    }
    if (!renderer.saveScreenshot(game_->scene(), *options_.screenshot)) return false;
    std::printf("Screenshot of frame %lld written to %s\n", frames, options_.screenshot->c_str());
    return true;
}
