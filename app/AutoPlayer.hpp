#pragma once
// The built-in player of a windowless run: it presses "play" on the menu,
// aims and shoots with the simulator's aiming bot, presses "next level" on
// the cleared window and "play again" on the failed one, like a player
// would: by pointer presses on the headless backend (on any other backend
// it does nothing, the player's own pointer drives the game).
//
// It presses only what it means: a press goes out only when the button it
// aims at is the top-most thing under the pointer. A pop-up over the page
// is closed with its "close" button, never "view"; the banner and the
// leaderboard buttons are never pressed.

#include <array>
#include <cstddef>
#include <initializer_list>

#include "engine/Vector.hpp"
#include "game/SimBot.hpp"

class GameScene;
class MainPage;
namespace Tavolin::Core::Display {
class DisplayObject;
}

class AutoPlayer {
public:
    // Frames the player waits before each press, so what it presses has
    // settled (slides, window entries, the bursts and drops of a shot).
    static constexpr int SETTLE_FRAMES = 40;

    explicit AutoPlayer(GameScene& game);

    // One look at the screen per frame, before the frame runs; at most one
    // press (or one aimed shot) at a time.
    void act();

    int shots() const { return shots_; }

    // The level is running, the launcher holds a resting bubble and no
    // burst or drop step is pending: a shot now is a real shot.
    static bool readyToShoot(MainPage& page);

private:
    bool tap(const Tavolin::Core::Display::DisplayObject* target);
    // Whether a press at the design point would reach target (or a part of
    // it) and nothing above it.
    bool reaches(const Tavolin::Core::Display::DisplayObject& target, float x, float y) const;
    // The screen point of a stage-level design point.
    Engine::Vec2 toScreen(float x, float y) const;
    bool wait();

    // One pointer step of a gesture, made on its own frame.
    struct Step {
        enum class Kind { Press, Move, Release } kind = Kind::Press;
        float x = 0, y = 0;
    };
    void begin(std::initializer_list<Step> steps, bool shot);

    GameScene* game_;
    SimBot bot_;
    int idle_ = 0;
    int shots_ = 0;
    // The gesture in progress: a tap is a press and a release, a shot a
    // press, a drag to the aim and a release.
    std::array<Step, 3> steps_{};
    std::size_t stepCount_ = 0;
    std::size_t nextStep_ = 0;
    bool shooting_ = false;
};
