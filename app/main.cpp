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

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "app/AppOptions.hpp"
#include "app/AutoPlayer.hpp"
#include "app/GameScene.hpp"
#include "art/ArtLibrary.hpp"
#include "art/SoundEffects.hpp"
#include "core/Log.hpp"
#include "core/Object.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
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

// Every sound of the game, made from code: the effects by id (mono where
// both sides are the same), then the music, made as it plays. Pure
// computation, safe on a worker thread.
std::vector<Engine::Audio::AudioClip> makeSounds() {
    std::vector<Engine::Audio::AudioClip> out;
    for (int id = 1; id <= Art::SoundEffects::kCount; ++id) out.push_back(Engine::Sdl::clipOf(Art::SoundEffects::effect(id)));
    out.push_back(Engine::Sdl::streamedMusic());
    return out;
}

int run(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    // One malloc arena for every thread, and large blocks straight from the
    // system: the start-up workers' freed memory goes back instead of
    // staying in per-thread pools.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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
    Engine::Http http;

    // The library keeps its pictures at the window's one pixel per design
    // unit, not at the size they are drawn at.
    Art::ArtOptions artOptions;
    artOptions.pixelsPerDesignUnit = 1.0f;
    Art::ArtLibrary art(artOptions);
    // The menu's pictures are drawn on two workers while this thread opens
    // the window and builds the scene; nothing here touches the library
    // until the wait below (the window only draws from it later).
    std::future<void> menuArt;
    if (!options.headless) {
        menuArt = std::async(std::launch::async, [&art] { art.prepare(GameScene::firstPageTextures(), 2); });
    }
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
                         "To run without a window: bubbles --headless --frames 900 --screenshot shot.png\n"
                         "(the built-in player presses play and aims; the picture shows the last frame).\n");
            return 1;
        }
        backend = std::move(window);
        audio = std::make_unique<Engine::Sdl::SdlAudio>();
    }

    GameScene game(std::move(backend), *audio, [&art, &menuArt](std::string_view font) {
        if (menuArt.valid()) menuArt.wait();  // the workers are done with the library
        return art.texture(font).glyphWidths;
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

    if (!game.start()) return 1;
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
            sounds = std::async(std::launch::async, makeSounds);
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
        Engine::Sdl::OffscreenRenderer renderer(Engine::Sdl::artTextureSource(art, 1.0f));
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
