#pragma once
// The whole game on the headless backend, on one record of stand-in
// services: memory settings, a manual device, an HTTP client (no server
// unless a test starts one), a picture cache in a temporary folder, a host
// that records its commands, recorded audio; the scene started (the menu is
// on show after the first frame). A restart keeps the settings and the
// device, as a new process on the same disk would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScene.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObject.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "engine/Trace.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/PageInterface.hpp"
#include "shell/Stage.hpp"
#include "tests/game/AngleToSlot.hpp"

class ShellFixture : public ::testing::Test {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    // No game server: a loopback address nothing listens on (the tests'
    // servers bind 127.0.0.1), so every request is refused at once instead
    // of reaching whatever serves this machine's protocol ports.
    static constexpr const char* NO_SERVER = "http://127.0.0.9/";

    void SetUp() override {
        cacheDir = std::filesystem::temp_directory_path() /
                   ("bubbles-shell-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cacheDir);
        std::filesystem::create_directories(cacheDir);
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
        static const char* kClips[] = {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                       "BounceClip", "SnapClip",       "NewrowClip",     "BurstClip",      "BonusScoreClip",
                                       "LevelFailClip", "LevelChearClip", "BeginClip"};
        audio = std::make_unique<Engine::Audio::HeadlessAudio>();
        for (const char* clip : kClips) audio->clips().add(Engine::Audio::AudioClip::placeholder(clip));
        // The music is there from the start, as the app's stream is.
        audio->clips().add(Engine::Audio::AudioClip::make("music", std::vector<std::int16_t>(64, 0), true));
        headless = std::make_unique<Engine::HeadlessBackend>();
        backend = headless.get();
        backend->setFrameLength(FRAME);
        screenSizeForRun(*backend);
        files = std::make_unique<Engine::Files>(cacheDir, cacheDir);
        services.emplace(Engine::Services{*files, prefs, device, http, host, *headless, *audio, trace});
        game = std::make_unique<GameScene>(*services, glyphWidthsForRun());
        Engine::Scene* s = &game->scene();
        audio->setTimeSource([s] { return s->time(); });
        ASSERT_TRUE(game->start());
        // A server for this run only, as the command line's --server sets
        // it: a loopback server's address carries its port, which a stored
        // address may not.
        if (!serverForRun.empty()) GameData::getInstance().ServerHost = serverForRun;
    }

    void stopGame() {
        game.reset();
        services.reset();
        backend = nullptr;
        headless.reset();
        audio.reset();
        GameData::resetInstance();
    }

    // The screen the next start runs on (the headless backend's default:
    // 480 x 800).
    virtual void screenSizeForRun(Engine::HeadlessBackend&) {}
    // The bitmap fonts' widths of the next start (none: the texts' fixed
    // widths); a fixture that draws the game gives the art's.
    virtual GameScene::GlyphWidths glyphWidthsForRun() { return {}; }

    Engine::Scene& scene() { return game->scene(); }
    Stage& stage() { return *game->stage(); }
    PageInterface* page() { return stage().pageManager ? stage().pageManager->CurGameView.get() : nullptr; }
    template <class T>
    T* pageAs() {
        return dynamic_cast<T*>(page());
    }

    void step(int frames = 1) { game->step(frames); }
    void stepSeconds(double seconds) { step(static_cast<int>(seconds / FRAME + 0.5)); }
    // Past a slide (0.5 s), a window's entry (0.4 s) and a button's block
    // after a release (0.3 s at 50 events a second).
    void settle() { stepSeconds(0.8); }
    // Frames until cond holds, at most maxFrames; whether it holds.
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) step();
        return cond();
    }
    KeyFocus& focus() { return *stage().keyFocus(); }

    // The game page's first level, begun with that score, ready to shoot.
    MainPage* play(int score = 0) {
        stage().GoToPage(GameConfig::MAIN_INDEX);
        MainPage* p = nullptr;
        EXPECT_TRUE(runUntil([&] { return (p = pageAs<MainPage>()) && p->init; }, 200));
        if (!p) return nullptr;
        if (score != 0) p->score(score);  // before the level is built: its rules start from it
        p->handleCloseLevelTip();
        EXPECT_TRUE(runUntil([&] { return p->gameLogic() && p->gameLogic()->canShoot(); }, 600));
        return p;
    }
    // A shot of colour into the cell (row, col), run until it rests or the
    // level ends.
    void fireAt(MainPage& p, const char* colour, int row, int col) {
        GameLogic& logic = *p.gameLogic();
        Bubble* shot = logic.currentBubble();
        ASSERT_NE(shot, nullptr);
        shot->enable(colour, logic.shootingArmPos());
        logic.shootingArmAngle(angleToSlot(logic, row, col));
        logic.shoot();
        ASSERT_TRUE(runUntil([&] { return logic.gameStatus() != GameLogic::GAME_STATUS_STARTED || !shot->moving(); }, 300));
    }
    // Every row but the last full, and a shot into it: the level is lost.
    void lose(MainPage& p) {
        GameLogic& logic = *p.gameLogic();
        for (int r = 0; r < logic.numRows() - 1; ++r) {
            for (int c = 0; c < logic.numCols(); ++c) {
                Bubble& b = logic.bubbleAt(r, c);
                if (!b.enabled()) b.enable("color_1", b.pos());
            }
        }
        fireAt(p, "color_2", 0, 4);
        ASSERT_EQ(logic.gameStatus(), GameLogic::GAME_STATUS_LOST);
    }
    // Two bubbles left and a third of their colour beside them: won.
    void win(MainPage& p) {
        GameLogic& logic = *p.gameLogic();
        for (int r = 0; r < logic.numRows(); ++r) {
            for (int c = 0; c < logic.numCols(); ++c) logic.bubbleAt(r, c).disable();
        }
        logic.bubbleAt(0, 3).enable("color_1", logic.bubbleAt(0, 3).pos());
        logic.bubbleAt(0, 4).enable("color_1", logic.bubbleAt(0, 4).pos());
        fireAt(p, "color_1", 0, 5);
        ASSERT_EQ(logic.gameStatus(), GameLogic::GAME_STATUS_WON);
    }

    // Where a stage-level design point is on the screen (the same point on
    // the default 480 x 800 screen; elsewhere through the fitted camera).
    Engine::Vec2 toScreen(float x, float y) {
        const Engine::Camera* camera = scene().mainCamera();
        const Engine::Vec2 world{(x - 240) / 100, (400 - y) / 100};
        return camera ? camera->worldToScreen(world, scene().screenSize()) : Engine::Vec2{x, y};
    }
    // A tap at a design point: press one frame, release the next.
    void tap(float x, float y) {
        const Engine::Vec2 p = toScreen(x, y);
        backend->press(p.x, p.y);
        step();
        backend->release(p.x, p.y);
        step();
    }
    // A tap on the middle of an object on the screen.
    void tap(const Tavolin::Core::Display::DisplayObject& target) { tap(target.worldX(), target.worldY()); }
    // A key (or controller button) pressed for one frame, released the next.
    void key(Engine::Key k) {
        backend->keyDown(k);
        step();
        backend->keyUp(k);
        step();
    }

    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    Engine::Http http;
    Engine::RecordingHost host;
    Engine::Trace trace;  // off unless a test points it somewhere
    std::filesystem::path cacheDir;
    std::string serverForRun;
    std::unique_ptr<Engine::Files> files;
    std::unique_ptr<Engine::Audio::HeadlessAudio> audio;
    std::unique_ptr<Engine::HeadlessBackend> headless;
    Engine::HeadlessBackend* backend = nullptr;
    std::optional<Engine::Services> services;
    std::unique_ptr<GameScene> game;
};
