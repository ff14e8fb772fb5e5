/*
 * Turns the pointer hooks into picture frames and alpha, and follows a release with a block
 * counted in enter-frame events. Template fields are read in onBind(); the first update or pointer
 * hook then runs Start() through ensureStarted(), so settings changed between the two still count.
 * onPointerUp() begins the block and ButtonWaitFrameHandle() ends it, both working on the same
 * counter, collider and mouse flag.
 */
#include "display/SimpleButton.hpp"

#include <cmath>

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "display/MovieClip.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

using Events::Event;
using Events::handler;
using Utils::Log;

void SimpleButton::onBind(const Hashtable& fields) {
    InteractiveObject::onBind(fields);
    if (const Value* v = fields.Find("_button_display")) {
        DisplayObject* picture = v->asObject<DisplayObject>();
        // The field may hold the display object itself or its node; for a node, the display object
        // attached to it is looked up.
        if (!picture) {
            if (Engine::Node* n = v->asObject<Engine::Node>()) picture = n->behaviour<DisplayObject>();
        }
        if (picture) {
            _button_display = picture;
        } else if (!v->isEmpty()) {
            Log::warning("SimpleButton: \"" + name() + "\": \"_button_display\" is no display object; none used");
        }
    }
    if (const Value* v = fields.Find("_button_movie_col"); v && v->isNumber()) _button_movie_col = v->asInt();
    if (const Value* v = fields.Find("_button_downalpha"); v && v->isNumber()) _button_downalpha = v->asFloat();
    if (const Value* v = fields.Find("_button_needwait"); v && v->is(Value::Kind::Bool)) _button_needwait = v->asBool();
    if (const Value* v = fields.Find("_button_waittime"); v && v->isNumber()) _button_waittime = v->asFloat();
}

// Null unless the type is simple, so a picture that is no MovieClip gets the alpha change but no
// frame changes.
MovieClip* SimpleButton::clip() const {
    return _buttontype == ButtonType::simple ? TypeCast::to<MovieClip>(_button_display.get()) : nullptr;
}

void SimpleButton::Start() {
    // The fraction is dropped below: 0.25 s at 50 frames per second is 12.5, which blocks for 12
    // events.
    const float frames = _button_waittime * static_cast<float>(framerate());
    // A negative, huge or NaN wait time must not reach an undefined conversion.
    _button_waittotalframes = frames >= 0 && frames < 1e6f ? static_cast<int>(frames) : 0;
    if (auto* picture = TypeCast::to<MovieClip>(_button_display.get())) {
        _buttontype = ButtonType::simple;
        picture->init(1, _button_movie_col, false, false);
    }
}

void SimpleButton::onUpdate() {
    ensureStarted();
    InteractiveObject::onUpdate();
}

void SimpleButton::onPointerDown() {
    ensureStarted();
    if (MovieClip* c = clip(); c && c->totalFrames() > 1) c->gotoAndStop(_button_downframe);
    if (_button_downalpha != 1) alpha(_button_downalpha);
    InteractiveObject::onPointerDown();
}

void SimpleButton::onPointerHeld() {
    ensureStarted();
    // A two-frame picture has no over frame and stays on its down frame while held.
    if (MovieClip* c = clip(); c && c->totalFrames() > 2) c->gotoAndStop(_button_overframe);
    InteractiveObject::onPointerHeld();
}

void SimpleButton::onPointerUp() {
    ensureStarted();
    if (MovieClip* c = clip()) c->gotoAndStop(_button_upframe);
    if (alpha() != 1) alpha(1);
    if (_button_needwait) {
        colliderEnable(false);
        _button_waitcurrentframe = 0;
        interactive_mouseEnabled = false;
        addEventListener(Event::ENTER_FRAME, handler<&SimpleButton::ButtonWaitFrameHandle>(this));
    }
    // Kept last: a listener may dispose the button in answer to the release, and nothing here
    // touches it afterwards.
    InteractiveObject::onPointerUp();
}

void SimpleButton::ButtonWaitFrameHandle() {
    // With a total of 15, events 1 to 14 return below and the 15th lifts the block.
    ++_button_waitcurrentframe;
    // At or past: a block of 0 events ends at the first one.
    if (_button_waitcurrentframe < _button_waittotalframes) return;
    removeEventListener(Event::ENTER_FRAME, handler<&SimpleButton::ButtonWaitFrameHandle>(this));
    colliderEnable(true);
    interactive_mouseEnabled = true;
}

void SimpleButton::Dispose() {
    if (display_mc_deleted) return;
    if (DisplayObject* picture = _button_display.get()) picture->DisplayObject::Dispose();
    _button_display.reset();
    // The button may be disposed in the middle of a block, with this listener still registered.
    removeEventListener(Event::ENTER_FRAME, handler<&SimpleButton::ButtonWaitFrameHandle>(this));
    InteractiveObject::Dispose();
}

}  // namespace Tavolin::Core::Display
