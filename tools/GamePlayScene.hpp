#pragma once
// A level of the real rules played in the game view, without the rest of
// the application: a stage, a playing page built from the scene templates
// (art/scenes/game.json), a GameLogic and a GameView, on the headless
// backend with a manual clock. Shots are made as a player makes them: press
// on the game area, drag to the aim point, release.
//
// For developer tools (bubbles-scene renders it to a picture) and for the
// view's tests. The page builds, runs and releases its level with the
// playing page's own LevelAssembly (the bottom row, the scheduler, the
// constants, the logic, the view, the burst steps), and leaves out the rest
// of the playing page (windows, the level display, pop-ups, buttons). Its
// rules draw from their own random source, seeded by the scene.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/DynamicObject.hpp"
#include "core/Random.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/Sprite.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Runtime.hpp"
#include "engine/standalone/StandaloneServices.hpp"
#include "game/GameLogic.hpp"
#include "game/GameView.hpp"
#include "game/IGamePage.hpp"
#include "game/LevelAssembly.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"

// The stage's placement rules, nothing more.
class GamePlayStage final : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    explicit GamePlayStage(Engine::Node& node) : DisplayObjectContainer(node) { setRole(Role::Stage); }
};

class GamePlayPage final : public Tavolin::Core::Display::DisplayObjectContainer, public IGamePage {
public:
    // One burst step as the page ran it.
    struct BurstStep {
        double time = 0;
        int burstIndex = 0;
        bool skipped = false;  // the slot had been filled again
    };

    explicit GamePlayPage(Engine::Node& node);
    ~GamePlayPage() override;

    // The page's own parts, once it is on the stage: the layers of the
    // scene template, the frame-event carrier. Then startLevel().
    void OnInit();
    // The level: the bottom row, the scheduler, the logic and the view; the
    // logic is started. constants null: the record of that level.
    void startLevel(int level, int score, DynamicObjectRef constants = nullptr);
    // Releases the level's events and objects (the view, the logic, the row
    // and the scheduler).
    void endLevel();

    GameLogic* logic() const { return _assembly.logic(); }
    GameView* view() const { return _assembly.view(); }
    int score() const { return _score; }
    upcomingBubble* currentBubble() const { return _assembly.currentBubble(); }
    const LevelAssembly& levelAssembly() const { return _assembly; }
    const std::vector<BurstStep>& burstSteps() const { return _burstSteps; }

    // Run by the scheduler for every burst or dropped bubble.
    void TimeOutBurst(const Value& Para);

    // IGamePage
    Tavolin::Core::Display::DisplayObjectContainer& pageObject() override { return *this; }
    GameChannel& gameChannel() override { return _assembly.channel(); }
    Tavolin::Core::Display::Sprite* gameArea() override { return _gameArea.get(); }
    Tavolin::Core::Display::Sprite* shootingArm() override { return _shootingArm.get(); }
    upcomingBubble* upcomingBubbleAt(int number) override { return _assembly.upcomingBubbleAt(number); }
    Timeout* timeoutObject() override { return _assembly.timeoutObject(); }
    SoundBase* soundPlayer() override;
    upcomingBubble* CreateSymbolBubble() override { return _assembly.createSymbolBubble(); }
    // Counts the score display up to the new value (sets it when lower).
    void score(int value) override;

    const Engine::MessageTable* messages() const override;

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { GamePlayPage::Dispose(); }
    void disposeOnEndOfLife() override { GamePlayPage::Dispose(); }

private:
    // The rules' random source, drawn by the level's logic only.
    Tavolin::Core::Utils::Pcg32 _random{1};
    Handle<Tavolin::Core::Display::Sprite> _gameArea;
    Handle<Tavolin::Core::Display::Sprite> _shootingArm;
    Handle<Tavolin::Core::Display::DisplayObject> _buttomkuang;
    Handle<SoundManage> _soundPlayer;
    Handle<GameScoreScript> _scoreNum;
    int _score = 0;
    std::vector<BurstStep> _burstSteps;
    // Last: the level's view and logic go before the page's other parts.
    LevelAssembly _assembly;

    friend class GamePlayScene;
};

class GamePlayScene {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    // The scene description text (see art/scenes/game.json). ok() tells
    // whether it loaded and the page was built; the log says why not.
    explicit GamePlayScene(std::string_view sceneJson, std::uint64_t seed = 1);
    ~GamePlayScene();
    GamePlayScene(const GamePlayScene&) = delete;
    GamePlayScene& operator=(const GamePlayScene&) = delete;

    // The scene file shipped with the game, read from disk; empty (with a
    // log line) when it cannot be read.
    static std::string readSceneFile(const std::string& path);
    static std::string defaultScenePath();

    bool ok() const { return _page.get() != nullptr; }
    Engine::Runtime& runtime() { return _runtime; }
    Engine::Scene& scene() { return _runtime.scene(); }
    // The headless backend, or null on another backend.
    Engine::HeadlessBackend* headless() { return &_services.backend; }
    Engine::Audio::HeadlessAudio& audio() { return _services.audio; }
    GamePlayPage* page() const { return _page.get(); }

    void step(int frames = 1);
    // Pointer gestures in design (screen) coordinates, one frame each:
    // press, drag to (x, y) and hold for a frame, release there.
    void press(float x, float y);
    void dragTo(float x, float y);
    void release(float x, float y);
    // Presses on the game area, drags to a point 250 units from the
    // launcher in the direction of angle and releases there: three frames.
    void aimAndShoot(float angle);
    // The same press and drag, held there: two frames.
    void aimAt(float angle);
    // Whether the launcher holds a bubble ready to fire.
    bool readyToShoot() const;

private:
    void build(std::string_view sceneJson, std::uint64_t seed);
    // The point 250 units from the launcher towards angle; false without
    // a launcher.
    bool aimPoint(float angle, float& x, float& y) const;

    Engine::StandaloneServices _services;
    Engine::Runtime _runtime;
    Handle<GamePlayStage> _stage;
    Handle<GamePlayPage> _page;
};
