#pragma once
// The base of everything visible or pressable: a listener registry bound one
// to one to a scene node, addressed in design units (see CoordinateSystem).
// Each property is kept in a field and written through to the node
// (position, scale, orientation, active flag, renderer colour and sorting,
// collider).
//
// Lifetime. A display object is made on a node (Node::addBehaviour) and the
// node owns it. Dispose() runs once: it detaches the object, says "removed",
// drops links and listeners, and asks the scene to destroy the node. From
// then on handles to the object read as empty; its memory, and the node's,
// stays valid until the end of the frame, so a handler that disposes its own
// object may finish. When the engine ends the node by other means (an
// ancestor destroyed), the end-of-life hook runs the object's own Dispose.
//
// Each class declares its own Dispose and calls its base's explicitly; which
// one runs depends on the class the call is made through. Two places choose
// for the caller: the end-of-life hook runs the most derived class's Dispose
// (disposeOnEndOfLife), and removeChild(child, true) runs that of the first
// of Sprite, DisplayObjectContainer, InteractiveObject, DisplayObject the
// child belongs to (disposeAsChild), without a subclass's extra steps.
//
// Frame pacing. An object has at most one "enterframe" listener. While it
// has one, every engine frame checks whether framespeed seconds have passed
// since the last event and if so dispatches "enterframe": at most one event
// per engine frame, missed intervals not made up. The first frame after the
// listener is added only takes the reference time. Without the listener the
// update hook sleeps (see Engine::Behaviour), unless the object keeps
// updating (keepsUpdating): a subclass with work of its own every frame sets
// that once and calls this class's onUpdate() from its own, like any other.
#include <memory>
#include <string>
#include <string_view>

#include "core/EventDispatcher.hpp"
#include "core/Hash.hpp"
#include "core/Hashtable.hpp"
#include "core/Point.hpp"
#include "display/IAdapte.hpp"
#include "engine/Behaviour.hpp"
#include "engine/Color.hpp"

namespace Engine {
class Node;
class SpriteMask;
}  // namespace Engine

namespace Tavolin::Core::Display {

class DisplayObjectContainer;

class DisplayObject : public Events::EventDispatcher, public IAdapte, public Engine::Behaviour {
public:
    using Point = Utils::Point;
    using EventHandlerFunction = Events::EventHandlerFunction;
    using DataEventHandlerFunction = Events::DataEventHandlerFunction;

    static constexpr int ENTER_FRAME_ID = Events::hashName("enterframe");

    // The kinds of line the line graphics draw (see Graphics).
    enum class GraphicsLineType { graphicscolorLine = 0, graphicsbitmapLine = 1 };

    // Incremented by every successful addChild, process-wide.
    static inline int OBEJCT_ID = 0;

    explicit DisplayObject(Engine::Node& node);
    ~DisplayObject() override;

    // --- engine hooks --------------------------------------------------------
    unsigned callbacks() const override { return kUpdate; }
    void onUpdate() override;
    void onEndOfLife() override;
    // Only while an enter-frame listener paces it, or a subclass's own
    // after-update hook is awake, or it keeps updating: a subclass that
    // keeps updating answers for its own work (and asks framePaced()).
    bool needsNextFrame() const override { return keepsUpdating_ || framePaced(); }

    // --- listeners: the enter-frame rule -------------------------------------
    void addEventListener(std::string_view eventName, EventHandlerFunction handler) override;
    void addEventListener(int eventID, EventHandlerFunction handler) override;
    void addEventListener(std::string_view eventName, DataEventHandlerFunction handler) override;
    void addEventListener(int eventID, DataEventHandlerFunction handler) override;
    void removeEventListener(std::string_view eventName, EventHandlerFunction handler) override;
    void removeEventListener(int eventID, EventHandlerFunction handler) override;
    void removeEventListener(std::string_view eventName, DataEventHandlerFunction handler) override;
    void removeEventListener(int eventID, DataEventHandlerFunction handler) override;
    void clearEvents() override;

    // --- identity and extra values -------------------------------------------
    // The value stored under key, or an empty value.
    Value Item(std::string_view key) const;
    void Item(std::string_view key, Value value);
    void clearHasObejcts() { display_has_obejcts.reset(); }
    int objectId() const { return display_mc_id; }
    void objectId(int id) { display_mc_id = id; }
    bool deleted() const { return display_mc_deleted; }
    bool isFrameRunning() const { return display_mc_runing; }
    // The node's name.
    const std::string& name() const;
    void name(std::string_view n);

    // --- position (design units) ---------------------------------------------
    float x() const { return display_mc_x; }
    void x(float v);
    float y() const { return display_mc_y; }
    void y(float v);
    void SetFlashPostion(float x, float y);
    // Converted values: the node's local x, y become x / 100, y / 100.
    void SetPostion(float x, float y);
    Point Postion() const { return {display_mc_x, display_mc_y}; }
    void Postion(const Point& p) { SetFlashPostion(p.x(), p.y()); }
    float z() const { return display_mc_z; }
    void z(float v);
    // The node's absolute position in stage design coordinates.
    float worldX() const;
    float worldY() const;
    // Offsets by (worldX, worldY); ancestors' scale and turn are ignored.
    void localToGlobal(Point& p) const;
    void globalToLocal(Point& p) const;
    float localXToGlobalX(float v) const { return v + worldX(); }
    float localYToGlobalY(float v) const { return v + worldY(); }
    float globalXToLocalX(float v) const { return v - worldX(); }
    float globalYToLocalY(float v) const { return v - worldY(); }
    // The pointer in stage design coordinates, and relative to this object.
    float worldMouseX() const;
    float worldMouseY() const;
    float mouseX() const { return worldMouseX() - worldX(); }
    float mouseY() const { return worldMouseY() - worldY(); }
    // true: re-applies the stored x, y; false: stores the node's current
    // local position back as design x, y.
    void ReSetPostion(bool reset);
    void Adapte() override;

    // --- size and scale ------------------------------------------------------
    void SetSourceWidth(float w) { display_mc_width = w; }
    void SetSourceHeight(float h) { display_mc_height = h; }
    float width() const;
    void width(float v);
    float height() const;
    void height(float v);
    // Read from the node; set through the stored per-axis fields.
    float scaleX() const;
    void scaleX(float v);
    float scaleY() const;
    void scaleY(float v);
    float scale() const;
    // All three axes; the stored per-axis fields stay as they were.
    void scale(float v);
    void ReSetScaleX();
    void ReSetScaleY();

    // --- rotation: degrees, clockwise on screen ------------------------------
    float rotation() const { return display_mc_rotation; }
    void rotation(float degrees);
    void SetFlashRotationZ();

    // --- alpha and colour: applied to the whole engine subtree ---------------
    float alpha() const { return display_mc_alpha; }
    void alpha(float a);
    void color(Engine::Color c);
    static void alphaTo(Engine::Node& node, float a);
    static void ColorTo(Engine::Node& node, Engine::Color c);

    // --- visibility and hit areas --------------------------------------------
    bool Enable() const;
    void Enable(bool on);
    bool visible() const { return Enable(); }
    void visible(bool on);
    bool colliderEnable() const;
    void colliderEnable(bool on);
    // Whether the stage design point hits this object's own collider (the
    // top-most collider there is this one).
    virtual bool hitTest(const Point& p) const;
    bool hitPointTest(const Point& p) const { return DisplayObject::hitTest(p); }
    Engine::SpriteMask& mask();

    // --- hierarchy -----------------------------------------------------------
    DisplayObjectContainer* parent() const;
    DisplayObjectContainer* root() const;
    void root(DisplayObjectContainer* r);
    // Own stage, else the first stage along the chain of roots.
    DisplayObjectContainer* stage() const;
    void stage(DisplayObjectContainer* s);
    void SetParent(DisplayObjectContainer* parent);
    void SetRoot(DisplayObjectContainer* root);
    void rendererLayer(std::string_view layerName, int layerId);

    // --- frame pacing ---------------------------------------------------------
    int framerate() const { return display_mc_framerate; }
    void framerate(int n);
    double framespeed() const { return display_mc_speed; }
    void framespeed(double seconds) { display_mc_speed = seconds; }
    void DoMcEnterEvent();
    // Whether the update hook runs every frame, with or without an
    // enter-frame listener (off: it sleeps while there is none).
    bool keepsUpdating() const { return keepsUpdating_; }
    void keepsUpdating(bool on);

    void Dispose();

protected:
    // Template fields: "sourceWidth" and "sourceHeight" (design units).
    void onBind(const Hashtable& fields) override;
    // Asks the scene to destroy the bound node (at the end of the frame).
    void destroyBoundObject() override;
    // The listener rules of each class: admitListener() decides whether an
    // add goes ahead (and sets the class's flags), listenerLeaving() runs
    // before a remove. Subclasses extend them and call the base.
    virtual bool admitListener(int eventID);
    virtual void listenerLeaving(int eventID);
    virtual void disposeAsChild() { DisplayObject::Dispose(); }
    virtual void disposeOnEndOfLife() { DisplayObject::Dispose(); }
    double now() const;
    // This class's share of needsNextFrame: an enter-frame listener runs on
    // game time, and an awake after-update hook is a subclass's work this
    // class cannot judge.
    bool framePaced() const {
        return display_mc_runing || ((callbacks() & kAfterUpdate) != 0 && !hookAsleep(kAfterUpdate));
    }

    int display_mc_id = 0;
    bool display_mc_deleted = false;
    bool display_mc_runing = false;
    double display_mc_speed = 0.02;
    double display_mc_lastTime = 0;
    float display_mc_x = 0;
    float display_mc_y = 0;
    float display_mc_z = 0;
    float display_mc_alpha = 1;
    float display_mc_width = 0;
    float display_mc_height = 0;
    float display_mc_scalex = 1;
    float display_mc_scaley = 1;
    float display_mc_rotation = 0;
    int display_mc_framerate = 50;
    Handle<DisplayObjectContainer> display_mc_root;
    Handle<DisplayObjectContainer> display_mc_stage;
    Handle<DisplayObjectContainer> display_mc_parent;
    std::unique_ptr<Hashtable> display_has_obejcts;

private:
    friend class DisplayObjectContainer;
    friend class DisplayObjectPool;
    template <class H>
    void addListener(int eventID, H handler, std::string_view graphName);
    template <class H>
    void removeListener(int eventID, const H& handler);

    // Set while the engine's end-of-life hook runs: the node is going, and
    // saying so in the log would only be noise.
    bool inEndOfLife_ = false;
    bool keepsUpdating_ = false;
    // Which of its pool's templates this object was made from (-1: made
    // without the pool).
    int poolKind_ = -1;
};

}  // namespace Tavolin::Core::Display
