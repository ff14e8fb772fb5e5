#pragma once
// What the rules need from the page they play on: the event channel itself
// (every bubble and game event is dispatched here), the carrier of the frame
// events, the engine clock, a random source, and the hook that stops the
// running "move" tweens when new rows arrive.
//
// The playing page implements it in the game; the simulator implements it
// with a manual clock and no graphics.
#include "core/EventDispatcher.hpp"
#include "core/Random.hpp"

class GameChannel : public Tavolin::Core::Events::EventDispatcher {
public:
    // The display object whose "enterframe" events drive the frame steps.
    virtual Tavolin::Core::Events::EventDispatcher& frameControl() = 0;
    // Caps the frame events of frameControl per second.
    virtual void setFrameControlRate(int framerate) = 0;
    // Engine time in seconds.
    virtual double engineTime() const = 0;
    virtual Tavolin::Core::Utils::RandomSource& random() = 0;
    // Stops every running "move" tween (the bubble push and snap glides).
    virtual void stopMoveTweens() {}
};
