/*
 * Forwards a game channel's frame events and rate to the page's frame control, looked up anew on
 * each call.
 */
#include "game/PageChannel.hpp"

#include "display/DisplayObject.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

Tavolin::Core::Events::EventDispatcher& PageChannel::frameControl() {
    if (Tavolin::Core::Display::DisplayObject* fc = frameControlObject()) return *fc;
    static Tavolin::Core::Events::EventDispatcher idle;  // no frames before the page makes its frame control
    return idle;
}

// With no frame control yet, the rate is dropped, not remembered.
void PageChannel::setFrameControlRate(int framerate) {
    if (Tavolin::Core::Display::DisplayObject* fc = frameControlObject()) fc->framerate(framerate);
}

double PageChannel::engineTime() const { return page_->scene().time(); }
