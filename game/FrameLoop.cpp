/*
 * Turns the frame events of frameControl into ticks that carry the engine time passed between
 * them.
 */
#include "game/FrameLoop.hpp"

#include "core/Event.hpp"
#include "core/Log.hpp"

using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;

void FrameLoop::start() {
    _game->setFrameControlRate(FRAME_RATE);
    _game->frameControl().addEventListener(Event::ENTER_FRAME, handler<&FrameLoop::onEnterFrame>(this));
    _running = true;
}

void FrameLoop::stop() {
    _game->frameControl().removeEventListener(Event::ENTER_FRAME, handler<&FrameLoop::onEnterFrame>(this));
    _game->frameControl().clearEvents();
    _running = false;
}

void FrameLoop::onEnterFrame() {
    const double now = _game->engineTime();
    // The first frame has nothing to measure from and ticks with 0. Frames at 10.0 s and 10.25 s
    // then give a delta of 0.25.
    if (_lastGameTick == 0) _lastGameTick = now;
    _lastTickDelta = static_cast<float>(now - _lastGameTick);
    tick(_lastTickDelta);
    _lastGameTick = now;
}

void FrameLoop::tick(float /*delta*/) { Tavolin::Core::Utils::Log::trace("Not implemented.", true); }
