#pragma once
// One whole game on the headless backend, built the way the app builds a
// recorded or a replayed one (app/RecordSession: the traced settings and
// host, the record's device, an HTTP client that refuses every request,
// the replay's backend) and run frame by frame the way the app's frame
// loop runs it (app/Game::frame). Its trace goes into a string.
//
// The game-wide state a process keeps between games (the data store, the
// windows' ids) is reset first, so two games in one test start alike.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameScene.hpp"
#include "app/RecordSession.hpp"
#include "data/GameData.hpp"
#include "engine/Camera.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "shell/Stage.hpp"
#include "shell/WindowsBase.hpp"

class RecordedGame {
public:
    // recordTo: the file a recorded game writes; replay: the game to play
    // again (then seed is the record's).
    RecordedGame(std::uint64_t seed, const std::filesystem::path& folder, const std::filesystem::path* recordTo,
                 const Record* replay)
        : session_(replay ? std::optional<Record>(*replay) : std::nullopt) {
        GameData::resetInstance();
        WindowsBase::ResetWindowIds();
        std::filesystem::create_directories(folder);
        files_ = std::make_unique<Engine::Files>(folder, folder);
        std::string error;
        if (recordTo && !session_.openRecord(*recordTo, error)) ADD_FAILURE() << error;
        session_.trace().writeTo(&trace_);
        seed_ = session_.seed(seed, {});
        for (const char* clip : {"ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",
                                 "BounceClip", "SnapClip", "NewrowClip", "BurstClip", "BonusScoreClip", "LevelFailClip",
                                 "LevelChearClip", "BeginClip"}) {
            audio_.clips().add(Engine::Audio::AudioClip::placeholder(clip));
        }
        auto headless = std::make_unique<Engine::HeadlessBackend>();
        headless_ = headless.get();
        backend_ = session_.backend(std::move(headless), false);
        session_.wire(http_, nullptr);
        Engine::Prefs& prefs = session_.prefs(prefs_);
        Engine::Device& device = session_.device(nullptr, [this] { return game_ ? game_->scene().realTime() : 0.0; });
        services_.emplace(
            Engine::Services{*files_, prefs, device, http_, session_.host(host_), *backend_, audio_, session_.trace()});
        game_ = std::make_unique<GameScene>(*services_);
        game_->scene().random() = Tavolin::Core::Utils::Pcg32(seed_);
        session_.started(game_->scene(), *backend_, headless_->frameLength(), "test");
        started_ = game_->start();
    }
    ~RecordedGame() {
        game_.reset();
        GameData::resetInstance();
    }
    RecordedGame(const RecordedGame&) = delete;
    RecordedGame& operator=(const RecordedGame&) = delete;

    bool started() const { return started_; }
    // One frame as the app's frame loop runs it.
    void frame() {
        http_.poll();
        game_->step();
        if (backend_->takeFocusLoss()) {
            session_.focusLost(game_->scene());
            if (Stage* s = game_->stage()) s->OnApplicationFocus(false);
        }
        ++frames_;
    }
    // The replay's frames, to their end (or max).
    void replayToTheEnd(long long max) {
        while (!backend_->quitRequested() && frames_ < max) frame();
    }
    // The game has quit, as the app's run ends it.
    void quit() {
        if (Stage* s = game_->stage()) s->OnApplicationQuit();
        http_.poll();
        session_.finish(frames_);
    }

    GameScene& game() { return *game_; }
    Engine::Scene& scene() { return game_->scene(); }
    Engine::HeadlessBackend& headless() { return *headless_; }
    Engine::Backend& backend() { return *backend_; }
    Engine::RecordingHost& host() { return host_; }
    std::string trace() const { return trace_.str(); }
    long long frames() const { return frames_; }

    // A tap on the middle of an object: press one frame, release the next.
    template <class Object>
    void tap(const Object& target) {
        const Engine::Camera* camera = scene().mainCamera();
        const Engine::Vec2 world{(target.worldX() - 240) / 100, (400 - target.worldY()) / 100};
        const Engine::Vec2 p = camera ? camera->worldToScreen(world, scene().screenSize()) : world;
        headless_->press(p.x, p.y);
        frame();
        headless_->release(p.x, p.y);
        frame();
    }

private:
    std::ostringstream trace_;  // before the session, whose trace writes to it
    RecordSession session_;
    std::unique_ptr<Engine::Files> files_;
    Engine::MemoryPrefs prefs_;
    Engine::RecordingHost host_;
    Engine::Http http_;
    Engine::Audio::HeadlessAudio audio_;
    std::unique_ptr<Engine::Backend> backend_;
    Engine::HeadlessBackend* headless_ = nullptr;
    std::optional<Engine::Services> services_;
    std::unique_ptr<GameScene> game_;
    std::uint64_t seed_ = 0;
    long long frames_ = 0;
    bool started_ = false;
};
