#include "app/Game.hpp"

#include <malloc.h>
#include <sched.h>
#include <stdlib.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
EM_JS(void, bubbles_open_page, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <system_error>
#include <thread>

#include "app/AutoPlayer.hpp"
#include "app/GameScene.hpp"
#include "app/Version.hpp"
#ifndef __EMSCRIPTEN__
#include "art/ArtCache.hpp"
#endif
#include "core/Log.hpp"
#include "core/Random.hpp"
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
#ifdef __EMSCRIPTEN__
#include "engine/services/web/LocalStorage.hpp"
#include "engine/services/web/WebPrefs.hpp"
#else
#include "engine/services/SqlitePrefs.hpp"
#endif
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

#ifdef __EMSCRIPTEN__
// The browser build has no threads (they would need cross-origin isolation
// from the server): the start-up's jobs run on the main thread, in order.
constexpr std::launch kWorker = std::launch::deferred;
// Where the page finds its data (the preloaded package) and what the
// settings are kept under.
constexpr const char* kLetteredDir = "/data/letters";
constexpr const char* kStorageItem = "bubbles";
// The sounds are made on the frame after the first, so the first is on
// screen before the main thread is busy with them.
constexpr long long kSoundsFrame = 1;
#else
constexpr std::launch kWorker = std::launch::async;
constexpr long long kSoundsFrame = 0;
#endif

// The cores this process may run on (a CPU mask or a container can leave
// fewer than the machine has).
unsigned usableCores() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
#endif
}

// 64 bits from the system's entropy (std::random_device reads the
// kernel's source on Linux); the clock's nanoseconds when there is none.
std::uint64_t entropySeed() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception& e) {
        Log::warning(std::string("no system entropy for the seed (") + e.what() + "); the clock gives it");
        return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
}

Art::ArtOptions artOptions() {
    Art::ArtOptions o;
    o.pixelsPerDesignUnit = kWindowScale;
#ifdef __EMSCRIPTEN__
    o.letteredDir = kLetteredDir;
#endif
    return o;
}

}  // namespace

// The data folder, the settings store in it and the device's install id.
// (A recorded or replayed game's device is the record's: no install id.)
struct Game::Settings {
#ifdef __EMSCRIPTEN__
    Settings(const std::optional<std::filesystem::path>& dataDir, bool systemDevice)
        : files(Engine::Files::fromEnvironment(dataDir)), prefs(Engine::localStorageSlot(kStorageItem)) {
        files.ensureDirectories();
        if (systemDevice) device.emplace(prefs);
    }
    const Engine::Files files;
    Engine::WebPrefs prefs;
#else
    Settings(const std::optional<std::filesystem::path>& dataDir, bool systemDevice)
        : files(Engine::Files::fromEnvironment(dataDir)), prefs((files.ensureDirectories(), files.prefsPath())) {
        if (systemDevice) device.emplace(prefs);
    }
    const Engine::Files files;
    Engine::SqlitePrefs prefs;
#endif
    std::optional<Engine::SystemDevice> device;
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

Game::Game(const AppOptions& options, std::optional<Record> replay)
    : started_(std::chrono::steady_clock::now()),
      options_(options),
      art_(artOptions()),
      session_(std::move(replay)),
      readyTextures_(std::make_shared<Engine::Sdl::ReadyTextures>()) {}

Game::~Game() {
    // The start's writes are saved (a start that never drew a frame), then
    // the tree goes while every service is whole; the workers are done by
    // now or end with their futures below.
    startWrites_.reset();
    player_.reset();
    game_.reset();
}

std::unique_ptr<Game> Game::create(const AppOptions& options, std::optional<Record> replay) {
    // Few malloc arenas (the default allows eight per core), enough that the
    // start-up threads do not queue for one, and large blocks straight from
    // the system: the workers' freed memory goes back instead of staying in
    // per-thread pools.
#ifndef __EMSCRIPTEN__
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::unique_ptr<Game> game(new Game(options, std::move(replay)));
    if (!game->start()) return nullptr;
    return game;
}

bool Game::start() {
    std::string error;
    if ((options_.trace && !session_.openTrace(*options_.trace, error)) ||
        (options_.record && !session_.openRecord(*options_.record, error))) {
        std::fprintf(stderr, "bubbles: %s\n", error.c_str());
        return false;
    }
    const bool exact = session_.exact();
    std::optional<std::filesystem::path> dataDir = options_.dataDir;
    if ((options_.headless || exact) && !dataDir) {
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
#ifndef __EMSCRIPTEN__
        const Art::ArtCache artCache(Engine::Files::fromEnvironment(dataDir).cacheDir().parent_path() / "art",
                                     kWindowScale);
        menuArt_ = std::async(kWorker, [this, artCache] {
#else
        menuArt_ = std::async(kWorker, [this] {
#endif
            std::vector<std::string> names;
            try {
                std::optional<std::vector<Engine::SceneDescription>> files = GameScene::readSceneFiles();
                if (files) names = GameScene::firstPageTextures(*files);
                readFiles_.set_value(std::move(files));
            } catch (...) {
                readFiles_.set_exception(std::current_exception());  // the wait below must not hang
                return;
            }
#ifdef __EMSCRIPTEN__
            // The browser keeps no picture cache: its lettered pictures come
            // with the page, the rest is drawn at once.
            art_.prepare(names, std::min(usableCores(), 1u));
#else
            artCache.prepare(art_, names, std::clamp(usableCores(), kWorker == std::launch::async ? 2u : 1u, 4u));
#endif
            // Measuring a font opens it: here, while the window opens.
            fontWidths_[0] = art_.glyphWidths("font1");
            fontWidths_[1] = art_.glyphWidths("font2");
            // The pictures leave the library brought to the upload's layout
            // here, so the first frame only copies them.
            readyTextures_->take(art_, names, kWindowScale);
        });
        // Without threads the job runs here, before its results are asked for.
        if (kWorker != std::launch::async) menuArt_.wait();
    } else {
        readFiles_.set_value(GameScene::readSceneFiles());
    }
    // The settings file is opened on another worker: on a first start making
    // it waits for the disk. Nothing reads the settings before the scene
    // starts.
    openSettings_ = std::async(kWorker, [dataDir, exact] { return std::make_unique<Settings>(dataDir, !exact); });

    if (options_.headless) {
        backend_ = std::make_unique<Engine::HeadlessBackend>();
        audio_ = std::make_unique<Engine::Audio::HeadlessAudio>();
    } else {
        Engine::Sdl::SdlBackendOptions sdlOptions;
        sdlOptions.fullscreen = options_.fullscreen;
        // The window's icon is drawn while the window system starts.
        readyTextures_->drawIcon(kWorker);
        sdlOptions.textures = Engine::Sdl::artTextureSource(art_, kWindowScale, readyTextures_);
#ifdef __EMSCRIPTEN__
        // The browser paces frames (the animation frame) and sizes the
        // canvas (the page's style); a wait here would freeze the page.
        sdlOptions.paced = false;
#endif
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
    shown_ = backend_.get();
    backend_ = session_.backend(std::move(backend_), !options_.headless);

    settings_ = openSettings_.get();
    GameData& store = GameData::getInstance();
    // The desktop stand-in for the host activity answers through named
    // messages to the bridge's object, as the phone's host does. A tool's
    // run opens no browser.
    DesktopHost::Launch launch = DesktopHost::spawnDetached;
#ifdef __EMSCRIPTEN__
    // A page opens the store page in a new tab (argv: the opener, the URL).
    launch = [](const std::vector<std::string>& argv) {
        if (argv.size() < 2) return false;
        bubbles_open_page(argv[1].c_str());
        return true;
    };
#endif
    if (options_.headless) {
        launch = [](const std::vector<std::string>& argv) {
            Log::message("headless run: not starting " + (argv.empty() ? std::string("a program") : argv.front()));
            return false;
        };
    }
    Engine::Prefs& prefs = session_.prefs(settings_->prefs);
    host_ = std::make_unique<DesktopHost>(
        prefs, [&store] { return store.ServerHost; },
        [this] { return game_ ? game_->scene().realTime() : 0.0; },
        [this](const std::string& message, const std::string& argument) {
            session_.hostMessage(message, argument);
            if (!game_) return;
            Engine::Scene& scene = game_->scene();
            if (Engine::Node* bridge = scene.find(AndroidInterface::OBJECT_NAME)) {
                scene.sendMessage(*bridge, message, Value(argument));
            }
        },
        std::move(launch));
    session_.wire(http_, host_.get());
    // A new deal at every start unless --seed asks for one again (or the
    // replay names its own); the log line lets a player's odd game be
    // replayed.
    const std::uint64_t seed = session_.seed(options_.seed, entropySeed);
    Engine::Device& device = session_.device(settings_->device ? &*settings_->device : nullptr,
                                             [this] { return game_ ? game_->scene().realTime() : 0.0; });
    Engine::HostActivity& host = session_.host(*host_);
    services_.emplace(
        Engine::Services{settings_->files, prefs, device, http_, host, *backend_, *audio_, session_.trace()});
    game_ = std::make_unique<GameScene>(*services_, [this](std::string_view font) {
        if (menuArt_.valid()) {
            menuArt_.wait();  // the workers are done with the library
            if (font == "font1" || font == "font2") return fontWidths_[font == "font1" ? 0 : 1];
        }
        return art_.glyphWidths(font);
    });

    game_->scene().random() = Tavolin::Core::Utils::Pcg32(seed);
    Log::message("seed " + std::to_string(seed));
    auto* headless = dynamic_cast<Engine::HeadlessBackend*>(shown_);
    session_.started(game_->scene(), *backend_,
                     headless ? std::optional<double>(headless->frameLength()) : std::nullopt, kBubblesVersion);
    if (const std::string line = session_.startLine(options_.record.value_or(""), options_.replay.value_or(""),
                                                    kBubblesVersion);
        !line.empty()) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

    // What the scene's start writes (the launch count) is made durable
    // together once the first frame is out: each write alone would wait for
    // the disk (a synced commit, some milliseconds, far more on a busy
    // disk) before the menu shows.
    startWrites_.emplace(settings_->prefs);
    std::optional<std::vector<Engine::SceneDescription>> described = sceneFiles_.get();
    if (!described || !game_->start(std::move(*described))) return false;
    if (menuArt_.valid()) menuArt_.wait();
    // The start-up's online work waits 0.3 s: a server named on the command
    // line is in place before it.
    if (options_.server) store.ServerHost = *options_.server;
    if (options_.verbose) {
        std::printf("Bubbles %s: settings in %s (best score %d).\n", kBubblesVersion, settings_->files.prefsPath().c_str(),
                    store.getHighScore(store.scoreMode_Index));
        std::fflush(stdout);
    }
    // A replay's input is the record's.
    if (options_.headless && !session_.replay()) player_ = std::make_unique<AutoPlayer>(*game_);
    // What this loop polls beside the scene keeps the window awake while a
    // quiet menu would otherwise sleep: the start-up's workers (the sounds
    // join the players when ready, then the memory is handed back) and the
    // host's probe and messages. Until then a sleeping menu could start its
    // music up to a quarter of a second late.
    game_->runtime().setOutsideWork([this] { return !trimmed_ || (host_ && host_->busy()); });
    return true;
}

void Game::soundsReady() {
    // A deferred job (no threads) is made now, on this thread.
    if (!sounds_.valid() || sounds_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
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
        startWrites_.reset();
        // Making the sounds takes longer than drawing the menu: they are
        // made on a worker once the menu is on screen and join the players
        // when ready (until then the players name placeholders and stay
        // silent).
        if (laterAudio_) laterAudio_->openDevice();
    }
    // Without a sound device every play is dropped: the sounds would only
    // take memory (the players keep their silent placeholders).
    if (index == kSoundsFrame && !(laterAudio_ && !laterAudio_->hasDevice())) {
        sounds_ = std::async(kWorker, Engine::Sdl::artSounds);
    }
    soundsReady();
#ifndef __EMSCRIPTEN__
    // Once the start-up's workers are done (the sounds arrived, or none are
    // made): what they freed (the scene files' text, the picture cache's
    // pixels, the sounds' drafts) sits in their malloc arenas, which this
    // thread's later allocations do not draw from. Handed back to the
    // system, it is not part of the peak that play adds to.
    if (!trimmed_ && index > kSoundsFrame && !sounds_.valid()) {
        malloc_trim(0);
        trimmed_ = true;
    }
#endif
    if (backend_->takeFocusLoss()) {
        session_.focusLost(game_->scene());
        if (Stage* s = game_->stage()) s->OnApplicationFocus(false);
    }
}

void Game::reportFirstFrame() const {
    if (!options_.verbose) return;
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
    while (step()) {
    }
    return finish();
}

bool Game::step() {
    if (backend_->quitRequested() || (options_.frames && frames_ >= *options_.frames)) return false;
    frame(frames_);
    ++frames_;
    return true;
}

int Game::finish() {
    startWrites_.reset();  // no frame ran (--frames 0): saved now
    if (Stage* s = game_->stage()) s->OnApplicationQuit();
    const bool shot = !options_.screenshot || saveScreenshot(frames_);
    // A last upload gets a moment to leave; the game never waits longer.
    for (int i = 0; i < 20 && http_.pending() > 0; ++i) http_.poll(25);
    session_.finish(frames_);
    return shot ? 0 : 1;
}

bool Game::saveScreenshot(long long frames) {
    // The same pictures the window draws, at its one pixel per design unit.
    Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art_, kWindowScale));
    // Pictures the game made at run time (a downloaded icon) as well.
    if (auto* headless = dynamic_cast<const Engine::HeadlessBackend*>(shown_)) {
        for (const auto& [name, picture] : headless->textures()) renderer.addTexture(name, picture);
    }
    if (!renderer.saveScreenshot(game_->scene(), *options_.screenshot)) return false;
    if (options_.verbose) std::printf("Screenshot of frame %lld written to %s\n", frames, options_.screenshot->c_str());
    return true;
}
