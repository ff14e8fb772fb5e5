/*
 * Turns pointer callbacks into mouse events and pairs quick presses into a double click. The drag
 * flag is set when a drag listener registers and dropped when it leaves or events are cleared;
 * onPointerHeld reads it to decide whether a held pointer is announced.
 */
#include "display/InteractiveObject.hpp"

#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

using Events::MouseEvent;

void InteractiveObject::onPointerDown() {
    dispatch(MouseEvent::MOUSE_DOWN);
    // Double press: a second press within the window completes a pair; the
    // press after a pair starts a new one.
    const double t = now();
    // 0 means no press is waiting. Presses at 5.00, 5.05 and 5.08 s give one double click, at the
    // second; the third waits for a partner. After a gap of 0.2 s the later press becomes the new
    // first one.
    if (downLastTime == 0) {
        downLastTime = t;
    } else if (t - downLastTime < DOUBLE_PRESS_SECONDS) {
        downLastTime = 0;
        dispatch(MouseEvent::DOUBLE_CLICK);
    } else {
        downLastTime = t;
    }
}

void InteractiveObject::onPointerHeld() {
    if (interactive_moving) dispatch(MOUSE_DRAG_ID, Value(), MouseEvent::MOUSE_MOVE);
}

void InteractiveObject::onPointerUp() { dispatch(MouseEvent::MOUSE_UP); }

bool InteractiveObject::admitListener(int eventID) {
    if (eventID == MOUSE_DRAG_ID) {
        if (interactive_moving) return false;
        interactive_moving = true;
    }
    return DisplayObject::admitListener(eventID);
}

void InteractiveObject::listenerLeaving(int eventID) {
    if (eventID == MOUSE_DRAG_ID) interactive_moving = false;
    DisplayObject::listenerLeaving(eventID);
}

void InteractiveObject::clearEvents() {
    // A flag left set would make admitListener refuse the next drag listener.
    interactive_moving = false;
    DisplayObject::clearEvents();
}

void InteractiveObject::mouseEnabled(bool on) {
    colliderEnable(on);
    interactive_mouseEnabled = on;
}

InteractiveRectangle InteractiveObject::InteractiveRect() const {
    const Engine::BoxCollider2D* c = node().collider();
    if (!c) return {};
    // The setter takes a local offset, so values need not read back unchanged: with an unscaled,
    // unturned node at world x 3, an offset of 1 reads as 4.
    const Engine::Bounds b = c->worldBounds();
    return {b.center().x, b.center().y, b.size().x, b.size().y};
}

void InteractiveObject::InteractiveRect(float x, float y, float width, float height) {
    Engine::BoxCollider2D& c = node().addCollider();
    c.setOffset({x, y});
    c.setSize({width, height});
}

}  // namespace Tavolin::Core::Display
