#pragma once
// Connects a rule engine to the page's per-frame events: while running, every
// "enterframe" of frameControl becomes one tick with the engine time elapsed
// since the previous one.
#include "core/Object.hpp"
#include "game/GameChannel.hpp"

class FrameLoop : public Object {
public:
    static constexpr int FRAME_RATE = 80;

    explicit FrameLoop(GameChannel& game) : _game(&game) {}

    bool running() const { return _running; }
    // The delta of the last tick, seconds (0 before the first): the step a
    // shot fired now would most likely fly with.
    float lastTickDelta() const { return _lastTickDelta; }

    void start();
    void stop();
    void onEnterFrame();
    virtual void tick(float delta);

protected:
    GameChannel* _game;
    bool _running = false;
    // Seconds of engine time at the previous step; 0 until the first step.
    // Kept in double: a float clock would lose frame resolution within hours.
    double _lastGameTick = 0;
    float _lastTickDelta = 0;
};
