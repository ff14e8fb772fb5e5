#pragma once
// A display object that takes the pointer. The engine routes a press to the
// top-most enabled collider under the pointer; this object then says
// "mousedown" (and "doubleClick" for a second press within 0.1 s), every
// later frame while the pointer stays down "mouseDrag" (only while a drag
// listener is registered: at most one), and on release, wherever the
// pointer is, "mouseup". All are dispatched without data.
#include "display/DisplayObject.hpp"

namespace Tavolin::Core::Display {

struct InteractiveRectangle {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const InteractiveRectangle&, const InteractiveRectangle&) = default;
};

class InteractiveObject : public DisplayObject {
public:
    static constexpr double DOUBLE_PRESS_SECONDS = 0.1;
    static constexpr int MOUSE_DRAG_ID = Events::hashName("mouseDrag");

    explicit InteractiveObject(Engine::Node& node) : DisplayObject(node) {}

    void onPointerDown() override;
    void onPointerHeld() override;
    void onPointerUp() override;

    void clearEvents() override;

    // Own flag and collider together.
    bool mouseEnabled() const { return interactive_mouseEnabled && colliderEnable(); }
    void mouseEnabled(bool on);

    // (centre x, centre y, width, height) of the collider's world bounds in
    // engine units; all 0 without a collider. Setting adds a box collider
    // when there is none and sets its local offset and size.
    InteractiveRectangle InteractiveRect() const;
    void InteractiveRect(float x, float y, float width, float height);

    void Dispose() { DisplayObject::Dispose(); }

protected:
    bool admitListener(int eventID) override;
    void listenerLeaving(int eventID) override;
    void disposeAsChild() override { InteractiveObject::Dispose(); }
    void disposeOnEndOfLife() override { InteractiveObject::Dispose(); }

    bool interactive_moving = false;
    double downLastTime = 0;
    bool interactive_mouseEnabled = true;
};

}  // namespace Tavolin::Core::Display
