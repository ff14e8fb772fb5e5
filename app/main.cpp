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
// it.
#include <malloc.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/AppOptions.hpp"
#include "app/AutoPlayer.hpp"
#include "app/GameScene.hpp"
#include "art/ArtLibrary.hpp"
#include "core/Log.hpp"
#include "core/Object.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SceneDescription.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/backend/sdl/ArtTextures.hpp"
#include "engine/backend/sdl/OffscreenRenderer.hpp"
#include "engine/backend/sdl/SdlAudio.hpp"
#include "engine/backend/sdl/SdlBackend.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "engine/services/SystemDevice.hpp"
#include "platform/AndroidInterface.hpp"
#include "platform/DesktopHost.hpp"
#include "platform/HostActivity.hpp"
#include "platform/PlatformServices.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// The cores this process may run on (a CPU mask or a container can leave
// fewer than the machine has).
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The data folder, the settings store in it and the device's install id.
struct Settings {
    explicit Settings(const std::optional<std::filesystem::path>& dataDir)
        : files(Engine::Files::fromEnvironment(dataDir)), prefs((files.ensureDirectories(), files.prefsPath())), device(prefs) {}
    const Engine::Files files;
    Engine::SqlitePrefs prefs;
    Engine::SystemDevice device;
};

int run(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // Few malloc arenas (the default allows eight per core), enough that
    // the start-up threads do not queue for one, and large blocks straight
    // from the system: the workers' freed memory goes back instead of
    // staying in per-thread pools.
    mallopt(M_ARENA_MAX, 4);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    AppOptions options;
    std::string error;
    switch (AppOptions::parse(argc, argv, options, error)) {
        case AppOptions::Result::Help: std::fputs(AppOptions::usage(), stdout); return 0;
        case AppOptions::Result::Version: std::puts(AppOptions::versionLine()); return 0;
        case AppOptions::Result::Error: std::fprintf(stderr, "%s\n", error.c_str()); return 2;
        case AppOptions::Result::Run: break;
    }

    // The window shows the design space one pixel per design unit (until it
    // is resized larger); the library keeps its pictures at that scale, not
    // at the size they are drawn at.
    constexpr float kWindowScale = 1.0f;
    Art::ArtOptions artOptions;
    artOptions.pixelsPerDesignUnit = kWindowScale;
    Art::ArtLibrary art(artOptions);
    // A worker reads the scene files, hands them over, and draws the menu's
    // pictures on up to four threads (two where only two cores are usable:
    // more would compete with the window's start) while this thread opens
    // it; nothing here touches the library until the wait below (the window
    // only draws from it later).
    std::promise<std::optional<std::vector<Engine::SceneDescription>>> readFiles;
    std::future<std::optional<std::vector<Engine::SceneDescription>>> sceneFiles = readFiles.get_future();
    std::future<void> menuArt;
    if (!options.headless) {
        menuArt = std::async(std::launch::async, [&art, &readFiles] {
            std::vector<std::string> names;
            try {
                std::optional<std::vector<Engine::SceneDescription>> files = GameScene::readSceneFiles();
                if (files) names = GameScene::firstPageTextures(*files);
                readFiles.set_value(std::move(files));
            } catch (...) {
                readFiles.set_exception(std::current_exception());  // the wait below must not hang
                return;
            }
            art.prepare(names, std::clamp(usableCores(), 2u, 4u));
        });
    } else {
        readFiles.set_value(GameScene::readSceneFiles());
    }
    // The settings file is opened on another worker: on a first start
    // making it waits for the disk. Nothing reads the settings before the
    // scene starts.
    std::future<std::unique_ptr<Settings>> openSettings =
        std::async(std::launch::async, [&options] { return std::make_unique<Settings>(options.dataDir); });
    Engine::Http http;

    std::unique_ptr<Engine::Backend> backend;
    std::unique_ptr<Engine::Audio::AudioOutput> audio;
    Engine::Sdl::SdlAudio* laterAudio = nullptr;
    if (options.headless) {
        backend = std::make_unique<Engine::HeadlessBackend>();
        audio = std::make_unique<Engine::Audio::HeadlessAudio>();
    } else {
        Engine::Sdl::SdlBackendOptions sdlOptions;
        sdlOptions.fullscreen = options.fullscreen;
        sdlOptions.textures = Engine::Sdl::artTextureSource(art, kWindowScale);
        auto window = Engine::Sdl::SdlBackend::create(std::move(sdlOptions));
        if (!window) {
            std::fprintf(stderr,
                         "bubbles: no game window could be opened (the line above says why).\n"
                         "To run without a window: bubbles --headless --frames 900 --screenshot shot.png\n"
                         "(the built-in player presses play and aims; the picture shows the last frame).\n");
            return 1;
        }
        backend = std::move(window);
        // The audio device opens once the first frame is out.
        auto sdlAudio = std::make_unique<Engine::Sdl::SdlAudio>(Engine::Sdl::SdlAudio::Open::Later);
        laterAudio = sdlAudio.get();
        audio = std::move(sdlAudio);
    }

    const std::unique_ptr<Settings> settings = openSettings.get();
    const Engine::Files& files = settings->files;
    Engine::SqlitePrefs& prefs = settings->prefs;
    publicMethods::attach(&prefs, &settings->device);
    GameData& store = GameData::getInstance();

    GameScene game(std::move(backend), *audio, [&art, &menuArt](std::string_view font) {
        if (menuArt.valid()) menuArt.wait();  // the workers are done with the library
        return art.glyphWidths(font);
    });
    Engine::Scene& scene = game.scene();

    PlatformServices& services = PlatformServices::current();
    services.http = &http;
    services.cacheDir = files.cacheDir();
    services.clock = [&scene] { return scene.realTime(); };
    // The desktop stand-in for the host activity answers through named
    // messages to the bridge's object, as the phone's host does.
    DesktopHost host(
        prefs, [&store] { return store.ServerHost; }, [&scene] { return scene.realTime(); },
        [&scene](const std::string& message, const std::string& argument) {
            if (Engine::Node* bridge = scene.find(AndroidInterface::OBJECT_NAME)) {
                scene.sendMessage(*bridge, message, Value(argument));
            }
        });
    struct HostScope {
        explicit HostScope(HostActivity* h) { HostActivity::setCurrent(h); }
        ~HostScope() { HostActivity::setCurrent(nullptr); }
        HostScope(const HostScope&) = delete;
        HostScope& operator=(const HostScope&) = delete;
    } hostScope(&host);

    std::optional<std::vector<Engine::SceneDescription>> described = sceneFiles.get();
    if (!described || !game.start(std::move(*described))) return 1;
    if (menuArt.valid()) menuArt.wait();
    // The start-up's online work waits 0.3 s: a server named on the command
    // line is in place before it.
    if (options.server) store.ServerHost = *options.server;
    std::printf("Bubbles 0.1.0: settings in %s (best score %d).\n", files.prefsPath().c_str(),
                store.getHighScore(store.scoreMode_Index));
    std::fflush(stdout);

    AutoPlayer player(game);
    Engine::Backend& shown = game.runtime().backend();
    // Making the sounds takes longer than drawing the menu: they are made
    // on a worker once the menu is on screen and join the players when
    // ready (until then the players name placeholders and stay silent).
    std::future<std::vector<Engine::Audio::AudioClip>> sounds;
    auto soundsReady = [&] {
        if (!sounds.valid() || sounds.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        for (Engine::Audio::AudioClip& clip : sounds.get()) audio->clips().add(std::move(clip));
        if (Stage* st = game.stage()) {
            if (SoundManage* fx = st->Sound.get()) fx->clipsArrived();
            if (MusicManage* music = st->Music.get()) music->clipsArrived();
        }
    };
    long long frames = 0;
    while (!shown.quitRequested()) {
        if (options.frames && frames >= *options.frames) break;
        http.poll();
        host.poll();
        if (options.headless) player.act();
        game.step();
        if (frames == 0) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            // The wall-clock time lets a benchmark count from the launch,
            // before the libraries were loaded.
            const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::printf("First frame drawn %lld ms after start (at unix time %lld ms).\n",
                        static_cast<long long>(ms.count()), static_cast<long long>(wall.count()));
            std::fflush(stdout);
            if (laterAudio) laterAudio->openDevice();
            sounds = std::async(std::launch::async, Engine::Sdl::artSounds);
        }
        soundsReady();
        if (shown.takeFocusLoss()) {
            if (Stage* s = game.stage()) s->OnApplicationFocus(false);
        }
        ++frames;
    }
    if (Stage* s = game.stage()) s->OnApplicationQuit();

    if (options.screenshot) {
        // The same pictures the window draws, at its one pixel per design unit.
        Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art, kWindowScale));
        // Pictures the game made at run time (a downloaded icon) as well.
        if (auto* headless = dynamic_cast<Engine::HeadlessBackend*>(&shown)) {
            for (const auto& [name, picture] : headless->textures()) renderer.addTexture(name, picture);
        }
        if (!renderer.saveScreenshot(scene, *options.screenshot)) return 1;
        std::printf("Screenshot of frame %lld written to %s\n", frames, options.screenshot->c_str());
    }
    // A last upload gets a moment to leave; the game never waits longer.
    for (int i = 0; i < 20 && http.pending() > 0; ++i) http.poll(25);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int rc = run(argc, argv);
    PlatformServices::current() = PlatformServices{};
    GameData::resetInstance();
#ifndef NDEBUG
    // Everything the run made is gone by now: what is still registered leaked.
    if (const std::size_t alive = ObjectRegistry::liveCount(); alive > 0) {
        Log::warning("debug build: " + std::to_string(alive) + " objects still alive at exit");
    }
#endif
    return rc;
}
