/*
 * Ties a scene node to design-unit fields and turns the engine's frame hook into paced enter-frame
 * events. Position setters store the design values first and then convert them by the parent rule,
 * so the result depends on the parent linked at that moment. Listener calls pass through
 * admitListener and listenerLeaving, whose running flag decides whether the update hook works or
 * goes to sleep. SetParent and SetRoot set the tree links that stage() follows, and Dispose takes
 * links, listeners and node apart in an order that lets handlers still see them.
 */
#include "display/DisplayObject.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "display/CoordinateSystem.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ScreenAdaptation.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Clock.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteMask.hpp"
#include "engine/SpriteRenderer.hpp"

namespace Tavolin::Core::Display {

using Events::Event;
using Events::hashName;
using Utils::Log;

DisplayObject::DisplayObject(Engine::Node& node) : Behaviour(node) {}

DisplayObject::~DisplayObject() = default;

double DisplayObject::now() const { return node().scene().time(); }

// --- engine hooks -------------------------------------------------------------

void DisplayObject::onUpdate() {
    if (display_mc_runing) {
        DoMcEnterEvent();
    } else if (!keepsUpdating_) {
        sleepHooks(kUpdate);  // until an enter-frame listener comes
    }
}

// Switching this off doesn't put the hook to sleep at once; the next onUpdate does, if no
// enter-frame listener is running.
void DisplayObject::keepsUpdating(bool on) {
    keepsUpdating_ = on;
    if (on) wakeHooks(kUpdate);
}

void DisplayObject::onEndOfLife() {
    // Must be set before disposal, because Dispose reads it to leave out its log line when the
    // engine itself is ending the node.
    inEndOfLife_ = true;
    if (!display_mc_deleted) disposeOnEndOfLife();
    EventDispatcher::onEndOfLife();
}

void DisplayObject::onBind(const Hashtable& fields) {
    if (const Value* w = fields.Find("sourceWidth"); w && w->isNumber()) SetSourceWidth(w->asFloat());
    if (const Value* h = fields.Find("sourceHeight"); h && h->isNumber()) SetSourceHeight(h->asFloat());
}

void DisplayObject::DoMcEnterEvent() {
    const double t = now();
    if (display_mc_lastTime == 0) display_mc_lastTime = t;
    if (Engine::Clock::reached(t - display_mc_lastTime, display_mc_speed)) {
        // The reference moves to the present time, not on by one interval: at 0.02 s per event, a
        // frame 0.05 s later sends one event and drops the other 0.03 s. It is set before the
        // dispatch so that a handler which removes and re-adds the listener keeps the cleared
        // reference that admitListener gives it.
        display_mc_lastTime = t;
        dispatch(ENTER_FRAME_ID, Value(), Event::ENTER_FRAME);
    }
}

void DisplayObject::framerate(int n) {
    // An unchanged rate returns before the interval is touched, so one set through framespeed()
    // stays in force.
    if (n == display_mc_framerate) return;
    // Zero would make the interval infinite and a negative rate would make it negative, so both
    // keep the old pace. A rate of 25 gives 0.04 s.
    if (n <= 0) {
        Log::error("framerate " + std::to_string(n) + " is not a rate; kept " + std::to_string(display_mc_framerate));
        return;
    }
    display_mc_framerate = n;
    display_mc_speed = 1.0 / n;
}

// --- listeners ----------------------------------------------------------------

bool DisplayObject::admitListener(int eventID) {
    if (eventID != ENTER_FRAME_ID) return true;
    // This refusal is what keeps the object to a single enter-frame listener.
    if (display_mc_runing) return false;
    display_mc_runing = true;
    // Zero means "no reference yet"; without this, a new listener would be timed from the previous
    // one's last event.
    display_mc_lastTime = 0;
    wakeHooks(kUpdate);
    return true;
}

void DisplayObject::listenerLeaving(int eventID) {
    // The hook isn't put to sleep here; onUpdate sees the cleared flag on the next frame and does
    // it.
    if (eventID == ENTER_FRAME_ID) display_mc_runing = false;
}

// Both kinds of handler, by name or by id, come through this template and the one below, so the
// admission rule is applied in one place.
template <class H>
void DisplayObject::addListener(int eventID, H handler, std::string_view graphName) {
    if (!admitListener(eventID)) return;
    ListenerRegistry::addEventListener(eventID, handler, graphName);
}

template <class H>
void DisplayObject::removeListener(int eventID, const H& handler) {
    listenerLeaving(eventID);
    ListenerRegistry::removeEventListener(eventID, handler);
}

// The name is hashed to an id before it goes further, so a listener added by name can be removed
// by the matching id.
void DisplayObject::addEventListener(std::string_view eventName, EventHandlerFunction handler) {
    addListener(hashName(eventName), handler, eventName);
}
void DisplayObject::addEventListener(int eventID, EventHandlerFunction handler) {
    addListener(eventID, handler, std::to_string(eventID));
}
void DisplayObject::addEventListener(std::string_view eventName, DataEventHandlerFunction handler) {
    addListener(hashName(eventName), handler, eventName);
}
void DisplayObject::addEventListener(int eventID, DataEventHandlerFunction handler) {
    addListener(eventID, handler, std::to_string(eventID));
}
void DisplayObject::removeEventListener(std::string_view eventName, EventHandlerFunction handler) {
    removeListener(hashName(eventName), handler);
}
void DisplayObject::removeEventListener(int eventID, EventHandlerFunction handler) {
    removeListener(eventID, handler);
}
void DisplayObject::removeEventListener(std::string_view eventName, DataEventHandlerFunction handler) {
    removeListener(hashName(eventName), handler);
}
void DisplayObject::removeEventListener(int eventID, DataEventHandlerFunction handler) {
    removeListener(eventID, handler);
}

void DisplayObject::clearEvents() {
    // The enter-frame listener goes with the others; if the flag stayed set, admitListener would
    // refuse the next one.
    display_mc_runing = false;
    EventDispatcher::clearEvents();
}

// --- identity and extra values ------------------------------------------------

Value DisplayObject::Item(std::string_view key) const {
    // The table is made by the first write, so an object that never stored anything answers with
    // an empty value.
    return display_has_obejcts ? display_has_obejcts->Get(key) : Value();
}

void DisplayObject::Item(std::string_view key, Value value) {
    if (!display_has_obejcts) display_has_obejcts = std::make_unique<Hashtable>();
    display_has_obejcts->Set(key, std::move(value));
}

const std::string& DisplayObject::name() const { return node().name(); }
void DisplayObject::name(std::string_view n) { node().setName(n); }

// --- position -----------------------------------------------------------------

void DisplayObject::x(float v) { SetFlashPostion(v, display_mc_y); }
void DisplayObject::y(float v) { SetFlashPostion(display_mc_x, v); }

void DisplayObject::SetFlashPostion(float x, float y) {
    display_mc_x = x;
    display_mc_y = y;
    const DisplayObjectContainer* p = parent();
    // Under the stage, (300, 100) converts to (60, 300), which SetPostion writes to the node as
    // (0.6, 3). Changing the parent later doesn't redo this by itself; ReSetPostion(true) does.
    SetPostion(CoordinateSystem::FlashXToEngineX(p, x), CoordinateSystem::FlashYToEngineY(p, y));
}

void DisplayObject::SetPostion(float x, float y) {
    // The local position is read first only to keep its z, so moving an object doesn't change its
    // depth.
    const Engine::Vec3 local = node().localPosition();
    node().setLocalPosition({x / 100, y / 100, local.z});
}

void DisplayObject::z(float v) {
    display_mc_z = v;
    Engine::Vec3 local = node().localPosition();
    local.z = v;
    node().setLocalPosition(local);
}

// The world position is measured from the design centre whatever the parent is, so the stage
// conversion applies: an engine x of 0.6 reads as 300.
float DisplayObject::worldX() const { return CoordinateSystem::EngineXToFlashX(node().worldPosition()); }
float DisplayObject::worldY() const { return CoordinateSystem::EngineYToFlashY(node().worldPosition()); }

void DisplayObject::localToGlobal(Point& p) const { p.offset(worldX(), worldY()); }
void DisplayObject::globalToLocal(Point& p) const { p.offset(-worldX(), -worldY()); }

float DisplayObject::worldMouseX() const {
    const Engine::Vec2 w = node().scene().pointerWorldPosition();
    return CoordinateSystem::EngineXToFlashX(Engine::Vec3{w.x, w.y, 0});
}

float DisplayObject::worldMouseY() const {
    const Engine::Vec2 w = node().scene().pointerWorldPosition();
    return CoordinateSystem::EngineYToFlashY(Engine::Vec3{w.x, w.y, 0});
}

void DisplayObject::ReSetPostion(bool reset) {
    if (reset) {
        SetFlashPostion(display_mc_x, display_mc_y);
        return;
    }
    const Engine::Vec3 local = node().localPosition();
    const DisplayObjectContainer* p = parent();
    // The factor 100 undoes the division in SetPostion before the parent rule is reversed: a local
    // x of 0.6 under the stage is stored as 300.
    display_mc_x = CoordinateSystem::EngineXToFlashX(p, local.x * 100);
    display_mc_y = CoordinateSystem::EngineYToFlashY(p, local.y * 100);
}

void DisplayObject::Adapte() {
    // The offset is taken from the stored y itself, so it survives later re-placing, and each
    // further call shifts the object again.
    display_mc_y -= ScreenAdaptation::clip_flash_height;
    SetFlashPostion(display_mc_x, display_mc_y);
}

// --- size and scale -----------------------------------------------------------

namespace {

constexpr const char* kNoSourceWidth = "error========not set mc source width";
constexpr const char* kNoSourceHeight = "error========not set mc source height";

// A size needs the unscaled size it is measured against.
bool haveSource(float source, const char* complaint) {
    // Zero stands for a source size that was not set, and the setters below divide by it.
    if (source != 0) return true;
    Log::message(complaint);
    return false;
}

}  // namespace

float DisplayObject::width() const {
    // With a source width of 200 and a scale of 0.5 the width is 100.
    return haveSource(display_mc_width, kNoSourceWidth) ? display_mc_width * scaleX() : 0;
}

void DisplayObject::width(float v) {
    // The size is not stored; it becomes a scale, so a width of 100 on a source of 200 sets the x
    // scale to 0.5.
    if (haveSource(display_mc_width, kNoSourceWidth)) scaleX(v / display_mc_width);
}

float DisplayObject::height() const {
    return haveSource(display_mc_height, kNoSourceHeight) ? display_mc_height * scaleY() : 0;
}

void DisplayObject::height(float v) {
    if (haveSource(display_mc_height, kNoSourceHeight)) scaleY(v / display_mc_height);
}

float DisplayObject::scaleX() const { return node().localScale().x; }
float DisplayObject::scaleY() const { return node().localScale().y; }

void DisplayObject::scaleX(float v) {
    display_mc_scalex = v;
    // The y scale comes from its stored field, not from the node. On a fresh object, scale(2)
    // followed by scaleX(3) leaves (3, 1, 1); calling ReSetScaleY() in between keeps y at 2.
    node().setLocalScale({display_mc_scalex, display_mc_scaley, 1});
}

void DisplayObject::scaleY(float v) {
    display_mc_scaley = v;
    node().setLocalScale({display_mc_scalex, display_mc_scaley, 1});
}

float DisplayObject::scale() const {
    const Engine::Vec3 s = node().localScale();
    // Unequal axes are only reported; the x scale is still returned.
    if (s.x != s.y) Log::message("error========transform.localScale.x!=transform.localScale.y");
    return s.x;
}

void DisplayObject::scale(float v) { node().setLocalScale({v, v, v}); }
void DisplayObject::ReSetScaleX() { display_mc_scalex = node().localScale().x; }
void DisplayObject::ReSetScaleY() { display_mc_scaley = node().localScale().y; }

// --- rotation -----------------------------------------------------------------

void DisplayObject::rotation(float degrees) {
    // A NaN is turned away before it reaches the field, so the last usable angle stays in both
    // field and node.
    if (std::isnan(degrees)) {
        Log::message("is Nan============" + std::to_string(degrees));
        return;
    }
    display_mc_rotation = degrees;
    SetFlashRotationZ();
}

void DisplayObject::SetFlashRotationZ() {
    // The field counts clockwise and the engine counter-clockwise, so 30 is written as -30.
    node().setOrientation(CoordinateSystem::RotationFlashToEngine(display_mc_rotation));
}

// --- alpha and colour ---------------------------------------------------------

namespace {

// Children first, then the node itself; each renderer gets the colour in
// the property its materials declare ("_TintColor", else "_Color", else the
// main colour). A renderer without materials gets a default one.
void tintSubtree(Engine::Node& node, Engine::Color c) {
    for (Engine::Node* child : node.children()) tintSubtree(*child, c);
    Engine::SpriteRenderer* r = node.renderer();
    if (!r) return;
    if (r->materials().empty()) {
        r->material().setMainColor(c);
        return;
    }
    for (Engine::Material& m : r->materials()) {
        if (m.hasColor("_TintColor")) {
            m.setColor("_TintColor", c);
        } else if (m.hasColor("_Color")) {
            m.setColor("_Color", c);
        } else {
            m.setMainColor(c);
        }
    }
}

}  // namespace

void DisplayObject::alpha(float a) {
    display_mc_alpha = a;
    // Only this object's field records the value. Display objects further down the subtree are
    // repainted, but their own alpha() doesn't change.
    alphaTo(node(), a);
}

void DisplayObject::color(Engine::Color c) { ColorTo(node(), c); }
// The whole colour is replaced, not just its alpha, so an earlier tint is lost and has to be
// applied again.
void DisplayObject::alphaTo(Engine::Node& node, float a) { tintSubtree(node, Engine::Color::white(a)); }
void DisplayObject::ColorTo(Engine::Node& node, Engine::Color c) { tintSubtree(node, c); }

// --- visibility and hit areas -------------------------------------------------

bool DisplayObject::Enable() const { return node().activeSelf(); }
// Unlike visible(), this leaves the collider's own enabled flag as it is.
void DisplayObject::Enable(bool on) { node().setActive(on); }

void DisplayObject::visible(bool on) {
    // Returning early also protects the collider: one switched off through colliderEnable(false)
    // stays off when visible(true) is called on an object already showing.
    if (on == node().activeSelf()) return;
    node().setActive(on);
    if (Engine::BoxCollider2D* c = node().collider()) c->setEnabled(on);
}

bool DisplayObject::colliderEnable() const {
    const Engine::BoxCollider2D* c = node().collider();
    // An object without a collider reports true, so this can't be used to tell whether there is
    // one.
    return c ? c->enabled() : true;
}

void DisplayObject::colliderEnable(bool on) {
    if (Engine::BoxCollider2D* c = node().collider()) c->setEnabled(on);
}

bool DisplayObject::hitTest(const Point& p) const {
    const Engine::BoxCollider2D* own = node().collider();
    // Without this check, a null own collider would equal a null answer from the scene and count
    // as a hit.
    if (!own) return false;
    // The scene expects engine units: the design point (300, 100) becomes (0.6, 3).
    const Engine::Vec2 world{CoordinateSystem::FlashXToEngineX(p.x()) / 100,
                             CoordinateSystem::FlashYToEngineY(p.y()) / 100};
    return node().scene().overlapPoint(world) == own;
}

Engine::SpriteMask& DisplayObject::mask() { return node().addMask(); }

// --- hierarchy ----------------------------------------------------------------

DisplayObjectContainer* DisplayObject::parent() const { return display_mc_parent.get(); }
DisplayObjectContainer* DisplayObject::root() const { return display_mc_root.get(); }
void DisplayObject::root(DisplayObjectContainer* r) { display_mc_root = r; }
void DisplayObject::stage(DisplayObjectContainer* s) { display_mc_stage = s; }

DisplayObjectContainer* DisplayObject::stage() const {
    if (DisplayObjectContainer* s = display_mc_stage.get()) return s;
    // A page is its own root: stop at a loop instead of following it.
    const DisplayObject* at = this;
    // The r == at test catches only an object that is its own root. A longer ring, such as two
    // objects that are each other's root, runs into the hop limit and gives null.
    for (int hops = 0; hops < 64; ++hops) {
        DisplayObjectContainer* r = at->display_mc_root.get();
        if (!r || r == at) return nullptr;
        if (DisplayObjectContainer* s = r->display_mc_stage.get()) return s;
        at = r;
    }
    return nullptr;
}

void DisplayObject::SetParent(DisplayObjectContainer* parent) {
    if (!parent) {
        visible(false);
        dispatchEvent(Event::REMOVED_FROM_STAGE);
    } else {
        if (!node().activeSelf()) visible(true);
        dispatchEvent(Event::ADDED_TO_STAGE);
    }
    // The link changes last, so handlers of the two events above still get the previous container
    // from parent().
    display_mc_parent = parent;
}

void DisplayObject::SetRoot(DisplayObjectContainer* root) {
    display_mc_root = root;
    // A stage already held is kept, even if the new root has another; only an object without one
    // takes it from the root.
    if (!display_mc_stage && root) {
        if (DisplayObjectContainer* s = root->stage()) display_mc_stage = s;
    }
}

void DisplayObject::rendererLayer(std::string_view layerName, int layerId) {
    // Without a renderer the call has no effect, and nothing is kept to apply later.
    if (Engine::SpriteRenderer* r = node().renderer()) {
        r->setSortingLayerName(layerName);
        r->setSortingOrder(layerId);
    }
}

// --- disposal -----------------------------------------------------------------

void DisplayObject::Dispose() {
    if (display_mc_deleted) return;
    // Set first: a handler of the events below may call Dispose again.
    display_mc_deleted = true;
    if (node().destroyRequested() && !inEndOfLife_) Log::message("========================");
    // This needs the parent link, so it has to come before the links are dropped below.
    if (DisplayObjectContainer* p = parent()) p->removeChild(this, false);
    // Sent while root, stage and listeners are still in place: handlers can use them, and after
    // clearEvents() nobody would hear the event.
    dispatchEvent(Event::REMOVED);
    display_mc_root.reset();
    display_mc_stage.reset();
    display_mc_parent.reset();
    display_has_obejcts.reset();
    display_mc_runing = false;
    clearEvents();
    retireIdentity();
    destroyBoundObject();
}

void DisplayObject::destroyBoundObject() { node().scene().destroy(node()); }

}  // namespace Tavolin::Core::Display
