/*
 * Launches a display tween that moves the button off its start position on press and back on
 * release, then passes the event on to SimpleButton. Both handlers call ensureStarted first,
 * because their targets are computed from the position that Start records. Between press and
 * release the tween types are locked.
 */
#include "tween/TweenButton.hpp"

#include "engine/Node.hpp"
#include "engine/objecttween/ObjectTween.hpp"
#include "tween/uTween.hpp"

namespace Tavolin::Core::Display {

void TweenButton::TweenButtonDowntype(TweenButtonType t) {
    if (_tweencansettype) _tweenButtonDowntype = t;
}

void TweenButton::TweenButtonUptype(TweenButtonType t) {
    if (_tweencansettype) _tweenButtonUptype = t;
}

void TweenButton::Start() {
    _tween_source_x = x();
    _tween_source_y = y();
    SimpleButton::Start();
}

void TweenButton::nudge(const char* axis, float to) {
    // Just one axis is given, so uTween holds the other at the value it has when the tween starts.
    uTween::MoveTo(this, makeTable({{axis, to}, {"time", NUDGE_TIME}}));
}

void TweenButton::onPointerDown() {
    ensureStarted();
    _tweencansettype = false;
    if (_tweenButtonDowntype == TweenButtonType::MoveToFromLeftToRight) {
        nudge("x", _tween_source_x + NUDGE);
    } else if (_tweenButtonDowntype == TweenButtonType::MoveToFromButtonToTop) {
        nudge("y", _tween_source_y + NUDGE);
    }
    // A disposed button gets no base-class press handling.
    if (display_mc_deleted) return;
    SimpleButton::onPointerDown();
}

void TweenButton::onPointerUp() {
    ensureStarted();
    _tweencansettype = true;
    if (_tweenButtonUptype == TweenButtonType::MoveToFromRightToLeft) {
        nudge("x", _tween_source_x);
    } else if (_tweenButtonUptype == TweenButtonType::MoveToFromTopToButton) {
        nudge("y", _tween_source_y);
    }
    if (display_mc_deleted) return;
    SimpleButton::onPointerUp();
}

void TweenButton::Dispose() {
    if (display_mc_deleted) return;
    if (!node().destroyRequested()) Engine::ObjectTween::Stop(node());
    SimpleButton::Dispose();
}

}  // namespace Tavolin::Core::Display
