#pragma once
// The built-in player of a windowless run: it presses "play" on the menu,
// aims and shoots with the simulator's aiming bot, presses "next level" on
// the cleared window and "play again" on the failed one, like a player
// would: by pointer presses on the headless backend (on any other backend
// it does nothing, the player's own pointer drives the game).

#include "tools/SimBot.hpp"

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
    bool wait();

    GameScene* game_;
    SimBot bot_;
    int idle_ = 0;
    int shots_ = 0;
    // A gesture in progress: 3 press, 2 drag, 1 release (shots), or a tap
    // (2 press, 1 release); 0 when none.
    int gesture_ = 0;
    float gx_ = 0, gy_ = 0;
    float ax_ = 0, ay_ = 0;
};
