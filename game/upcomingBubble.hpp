#pragma once
// The bubble graphic: a container holding one ball picture of a colour and
// playing a few named scale animations on it. The field bubbles, the shot,
// the next-bubble preview and the shots-left markers are all made from it.
//
// Template fields: "emptyBalls_link", a list of nine ball template names
// (index 0 the "empty" ball, 1 .. 8 the balls of "color_1" .. "color_8"),
// and "upcomingType" (see below). A ball template is a node with a
// DisplayObject and a sprite centred on the node, so the graphic's origin
// is the bubble's centre.
//
// Labels (gotoAndPlay), each on the ball's engine node through the
// engine-object tweens, each ending the previous label's animation:
//   "appear"  scale 0 -> 1 in 0.5 s ("easeOutBack"), then appearComleted
//   "burst"   scale -> 0 in 0.4 s, then burstComleted
//   "snap"    a scale shake of 0.2 around full size for 0.5 s, then snapComleted
//   "idle"    scale 1 at once
// Any other label is only remembered. A label is ignored while the graphic
// has no ball, and a repeat of the last label is ignored except on the
// preview.
#include <array>
#include <string>
#include <string_view>

#include "core/DynamicObject.hpp"
#include "display/DisplayObjectContainer.hpp"

class upcomingBubble : public Tavolin::Core::Display::DisplayObjectContainer {
public:
    static constexpr int TYPE_MARKER = 0;   // a shots-left marker
    static constexpr int TYPE_FIELD = 1;    // a field bubble or the shot
    static constexpr int TYPE_PREVIEW = 2;  // the next-bubble preview
    static constexpr int NUM_BALLS = 9;

    static constexpr float APPEAR_TIME = 0.5f;
    static constexpr float BURST_TIME = 0.4f;
    static constexpr float SNAP_TIME = 0.5f;
    static constexpr float SNAP_AMOUNT = 0.2f;

    explicit upcomingBubble(Engine::Node& node) : DisplayObjectContainer(node) {}

    // Drops the current ball; for "empty" and "color_1" .. "color_8" makes a
    // new one (scale 1) from its template. Any other name ("blank") leaves
    // the graphic without a ball.
    void ChangeSymbolBubble(std::string_view Type);
    void gotoAndPlay(std::string_view FrameName);
    void appearComleted();
    void burstComleted();
    void snapComleted();
    // Push out (record: "distance", "tweenToPos" in field units, "bubble")
    // and, on completion, back to the bubble's slot.
    void touchedTweenIn(const DynamicObjectRef& dobject);
    void touchedTweenOut(const Value& dobject);
    // Glides to design (xx, yy) in the parent's coordinates.
    void snapTweenTo(float dur, float xx, float yy);
    void stopTween() {}

    // The current ball, or null.
    Tavolin::Core::Display::DisplayObject* ball() const { return BallObject.get(); }

    void Dispose();

    std::array<std::string, NUM_BALLS> emptyBalls_link;
    Handle<Tavolin::Core::Display::DisplayObject> BallObject;
    std::string SymbolType;
    std::string currentLabel;
    int upcomingType = TYPE_FIELD;

    const Engine::MessageTable* messages() const override;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { upcomingBubble::Dispose(); }
    void disposeOnEndOfLife() override { upcomingBubble::Dispose(); }

private:
    void disposeBall();
    // Game-area width of the page this graphic belongs to (field units to
    // design units); 0 when it cannot be told.
    float fieldScale() const;
};
