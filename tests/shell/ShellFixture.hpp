#pragma once
// The whole game on the headless backend: a fresh store on memory
// settings, a manual device, an HTTP client (no server unless a test
// starts one), a picture cache in a temporary folder, recorded audio, and
// the scene started (the menu is on show after the first frame).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameScene.hpp"
#include "data/GameData.hpp"
#include "data/publicMethods.hpp"
#include "display/DisplayObject.hpp"
#include "engine/Scene.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "platform/HostActivity.hpp"
#include "platform/PlatformServices.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Stage.hpp"

class ShellFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    static constexpr const char* NO_SERVER = "http://127.0.0.1:9/";

    void SetUp() override {
        cacheDir = std::filesystem::temp_directory_path() /
                   ("bubbles-shell-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cacheDir);
        std::filesystem::create_directories(cacheDir);
        // No game server: a host whose protocol addresses cannot be formed,
        // so every request fails at once instead of reaching whatever
        // listens on this machine's protocol ports.
        prefs.setString("ServerHost", NO_SERVER);
        startGame();
    }

    void TearDown() override {
        stopGame();
        std::filesystem::remove_all(cacheDir);
    }

    // A new process on the same settings (the memory store survives).
    void restartGame() {
        stopGame();
        startGame();
    }

    void startGame() {
        GameData::resetInstance();
        publicMethods::attach(&prefs, &device);
        PlatformServices& services = PlatformServices::current();
        services = PlatformServices{};
        services.http = &http;
        services.cacheDir = cacheDir;
        services.clock = [this] { return game ? game->scene().time() : 0.0; };
        static const char* kClips[] = {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                       "BounceClip", "SnapClip",       "NewrowClip",     "BurstClip",      "BonusScoreClip",
                                       "LevelFailClip", "LevelChearClip", "BeginClip"};
        audio = std::make_unique<Engine::Audio::HeadlessAudio>();
        for (const char* clip : kClips) audio->clips().add(Engine::Audio::AudioClip::placeholder(clip));
        // The music is there from the start, as the app's stream is.
        audio->clips().add(Engine::Audio::AudioClip::make("music", std::vector<std::int16_t>(64, 0), true));
        auto backendOwned = std::make_unique<Engine::HeadlessBackend>();
        backend = backendOwned.get();
        backend->setFrameLength(FRAME);
        game = std::make_unique<GameScene>(std::move(backendOwned), *audio);
        Engine::Scene* s = &game->scene();
        audio->setTimeSource([s] { return s->time(); });
        ASSERT_TRUE(game->start());
    }

    void stopGame() {
        game.reset();
        backend = nullptr;
        audio.reset();
        PlatformServices::current() = PlatformServices{};
        GameData::resetInstance();
    }

    Engine::Scene& scene() { return game->scene(); }
    Stage& stage() { return *game->stage(); }
    PageInterface* page() { return stage().pageManager ? stage().pageManager->CurGameView.get() : nullptr; }
    template <class T>
    T* pageAs() {
        return dynamic_cast<T*>(page());
    }

    void step(int frames = 1) { game->step(frames); }
    void stepSeconds(double seconds) { step(static_cast<int>(seconds / FRAME + 0.5)); }

    // A tap at a design point: press one frame, release the next.
    void tap(float x, float y) {
        backend->press(x, y);
        step();
        backend->release(x, y);
        step();
    }
    // A tap on the middle of an object on the screen.
    void tap(const Tavolin::Core::Display::DisplayObject& target) { tap(target.worldX(), target.worldY()); }

    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    Engine::Http http;
    std::filesystem::path cacheDir;
    std::unique_ptr<Engine::Audio::HeadlessAudio> audio;
    Engine::HeadlessBackend* backend = nullptr;
    std::unique_ptr<GameScene> game;
};
