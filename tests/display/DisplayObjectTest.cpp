#include "display/DisplayObject.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "display/ScreenAdaptation.hpp"
#include "display/Sprite.hpp"
#include "display/Timer.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Point;
using Tavolin::Core::Utils::Timer;

namespace {

struct Counter : Object {
    int n = 0;
    void tick() { ++n; }
    void other() { ++n; }
};

}  // namespace

using DisplayList = DisplayFixture;

TEST_F(DisplayList, EveryAddGivesANewIdAndNameAndMovesBetweenContainers) {
    DisplayObject::OBEJCT_ID = 0;
    auto& a = make<DisplayObjectContainer>("a");
    auto& b = make<DisplayObjectContainer>("b");
    auto& child = make<DisplayObject>("child");
    EventLog events;
    events.listen(child, Event::ADDED_TO_STAGE, "child");
    events.listen(child, Event::REMOVED_FROM_STAGE, "child");

    EXPECT_EQ(a.addChild(&child, true), &child);
    EXPECT_EQ(child.objectId(), 1);
    EXPECT_EQ(child.name(), "obejct1");
    EXPECT_EQ(child.parent(), &a);
    EXPECT_EQ(child.node().parent(), &a.node());

    EXPECT_EQ(b.addChild(&child, true), &child);
    EXPECT_EQ(child.objectId(), 2);
    EXPECT_EQ(child.name(), "obejct2");
    EXPECT_FALSE(a.contains(&child));
    EXPECT_EQ(b.getChildAt(0), &child);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"child:addedToStage", "child:removedFromStage",
                                                      "child:addedToStage"}));

    EXPECT_EQ(b.addChild(&child, true), nullptr);
    EXPECT_TRUE(log.has("child had be add"));
    EXPECT_EQ(child.objectId(), 2);
    EXPECT_EQ(b.numChildren(), 1);

    child.name("found");
    EXPECT_EQ(b.getChildByName("found"), &child);
    EXPECT_EQ(b.getChildAt(1), nullptr);
    EXPECT_EQ(b.removeChildAt(5, false), nullptr);
    EXPECT_EQ(b.addChild(&b, true), nullptr);  // never its own child
}

TEST_F(DisplayList, ParentPositionEitherAppliesTheStoredPositionOrKeepsThePlaceOnScreen) {
    auto& box = make<DisplayObjectContainer>("box");
    stage->addChild(&box, true);
    box.SetFlashPostion(100, 200);

    auto& placed = make<DisplayObject>("placed");
    box.addChild(&placed, true);  // stored (0, 0): the container's origin
    EXPECT_NEAR(placed.worldX(), 100, 1e-4f);
    EXPECT_NEAR(placed.worldY(), 200, 1e-4f);

    auto& kept = make<DisplayObject>("kept");
    stage->addChild(&kept, true);
    kept.SetFlashPostion(150, 260);
    box.addChild(&kept, false);
    EXPECT_NEAR(kept.x(), 50, 1e-4f);
    EXPECT_NEAR(kept.y(), 60, 1e-4f);
    EXPECT_NEAR(kept.worldX(), 150, 1e-4f);
    EXPECT_NEAR(kept.worldY(), 260, 1e-4f);

    Point p(1, 2);
    kept.localToGlobal(p);
    EXPECT_NEAR(p.x(), 151, 1e-4f);
    EXPECT_NEAR(p.y(), 262, 1e-4f);
    kept.globalToLocal(p);
    EXPECT_NEAR(p.x(), 1, 1e-4f);
    // The pointer over the design point (90, 120) of a 480 x 800 screen.
    backend->move(90, 120);
    step();
    EXPECT_NEAR(kept.worldMouseX(), 90, 1e-3f);
    EXPECT_NEAR(kept.mouseY(), 120 - 260, 1e-3f);
}

TEST_F(DisplayList, AdapteMovesUpByTheClippedMargin) {
    auto& d = make<DisplayObject>();
    stage->addChild(&d, true);
    d.SetFlashPostion(10, 700);
    const float saved = ScreenAdaptation::clip_flash_height;
    ScreenAdaptation::clip_flash_height = 16;
    d.Adapte();
    ScreenAdaptation::clip_flash_height = saved;
    EXPECT_FLOAT_EQ(d.y(), 684);
    EXPECT_NEAR(d.node().localPosition().y, (400 - 684) / 100.0f, 1e-6f);
}

TEST_F(DisplayList, EnterFramePacingFollowsTheFrameRateWithoutCatchingUp) {
    struct Case {
        int framerate;
        double frame;
        int frames;
        int events;
    };
    const Case cases[] = {
        {50, 1.0 / 60, 61, 30},   // every second frame
        {25, 1.0 / 60, 61, 20},   // every third: 0.05 s apart, never below 0.04
        {80, 1.0 / 80, 81, 80},   // one a frame when the frame is exactly one interval
        {50, 0.1, 11, 10},        // slow frames: one a frame, missed ones not made up
    };
    for (const Case& c : cases) {
        auto& d = make<DisplayObject>();
        d.framerate(c.framerate);
        Counter counter;
        d.addEventListener(Event::ENTER_FRAME, handler<&Counter::tick>(&counter));
        EXPECT_TRUE(d.isFrameRunning());
        steps(c.frames, c.frame);  // the first frame only takes the reference
        EXPECT_EQ(counter.n, c.events) << c.framerate << " at " << c.frame;
        d.Dispose();
    }
}

TEST_F(DisplayList, OneEnterFrameListenerAndAnyRemovalStopsIt) {
    auto& d = make<DisplayObject>();
    Counter first, second;
    d.addEventListener(Event::ENTER_FRAME, handler<&Counter::tick>(&first));
    d.addEventListener(Event::ENTER_FRAME, handler<&Counter::tick>(&second));
    EXPECT_EQ(d.listenerCount(DisplayObject::ENTER_FRAME_ID), 1);
    steps(5);
    EXPECT_EQ(first.n, 2);
    EXPECT_EQ(second.n, 0);
    // Removing a handler that is not the registered one still stops events.
    d.removeEventListener(Event::ENTER_FRAME, handler<&Counter::other>(&second));
    EXPECT_FALSE(d.isFrameRunning());
    steps(5);
    EXPECT_EQ(first.n, 2);
    // By id, the same rules.
    d.clearEvents();
    d.addEventListener(DisplayObject::ENTER_FRAME_ID, handler<&Counter::tick>(&second));
    steps(3);
    EXPECT_EQ(second.n, 1);

    // A second framerate of the same value changes nothing: a framespeed
    // set meanwhile stays.
    d.framerate(25);
    d.framespeed(0.5);
    d.framerate(25);
    EXPECT_DOUBLE_EQ(d.framespeed(), 0.5);
    d.framerate(0);
    EXPECT_EQ(d.framerate(), 25);
}

// A subclass with work of its own every frame calls the base's update.
struct Ticking : DisplayObject {
    using DisplayObject::DisplayObject;
    int updates = 0;
    void onUpdate() override {
        DisplayObject::onUpdate();
        ++updates;
    }
};

TEST_F(DisplayList, AnObjectThatKeepsUpdatingIsUpdatedEveryFrameAndStillPacesItsEnterFrame) {
    for (const bool keeps : {false, true}) {
        SCOPED_TRACE(keeps);
        auto& d = make<Ticking>();
        d.keepsUpdating(keeps);
        EXPECT_EQ(d.keepsUpdating(), keeps);
        steps(4);
        // Without the flag or a listener the hook sleeps after its first call.
        EXPECT_EQ(d.updates, keeps ? 4 : 1);
        Counter counter;
        d.addEventListener(Event::ENTER_FRAME, handler<&Counter::tick>(&counter));
        steps(5);  // 50 a second at 60 frames: every second frame after the first
        EXPECT_EQ(counter.n, 2);
        d.removeEventListener(Event::ENTER_FRAME, handler<&Counter::tick>(&counter));
        const int before = d.updates;
        steps(3);
        EXPECT_EQ(d.updates - before, keeps ? 3 : 1);
        d.Dispose();
    }
    // Set later, the flag wakes a sleeping hook.
    auto& late = make<Ticking>();
    steps(2);
    late.keepsUpdating(true);
    steps(2);
    EXPECT_EQ(late.updates, 3);
}

TEST_F(DisplayList, SizeScaleAndRotation) {
    auto& d = make<DisplayObject>();
    EXPECT_EQ(d.width(), 0);
    d.height(10);
    EXPECT_EQ(log.count("error========not set mc source width"), 1);
    EXPECT_EQ(log.count("error========not set mc source height"), 1);
    d.SetSourceWidth(100);
    d.SetSourceHeight(40);
    d.scaleX(2);
    EXPECT_FLOAT_EQ(d.width(), 200);
    d.height(20);
    EXPECT_FLOAT_EQ(d.scaleY(), 0.5f);
    EXPECT_EQ(d.node().localScale(), (Engine::Vec3{2, 0.5f, 1}));
    EXPECT_FLOAT_EQ(d.scale(), 2);
    EXPECT_TRUE(log.has("error========transform.localScale.x!=transform.localScale.y"));
    // scale sets every axis but leaves the stored per-axis values: the next
    // scaleY brings the stored x back.
    d.scale(3);
    EXPECT_EQ(d.node().localScale(), (Engine::Vec3{3, 3, 3}));
    d.scaleY(1);
    EXPECT_EQ(d.node().localScale(), (Engine::Vec3{2, 1, 1}));

    d.rotation(30);
    EXPECT_FLOAT_EQ(d.node().orientation(), -30);
    d.rotation(std::nanf(""));
    EXPECT_TRUE(log.has("is Nan============nan"));
    EXPECT_FLOAT_EQ(d.rotation(), 30);
    EXPECT_FLOAT_EQ(d.node().orientation(), -30);
}

TEST_F(DisplayList, AlphaAndColourReachEveryRendererOfTheSubtreeThroughItsProperty) {
    auto& top = make<Sprite>("top");
    auto& inner = make<Sprite>("inner");
    top.addChild(&inner, true);
    Engine::Node& plainNode = scene().createNode("plain", &inner.node());  // no display object
    auto declare = [](Engine::Node& n, const char* property) {
        Engine::Material m("m");
        if (property) m.declareColor(property, {1, 0, 0, 1});
        m.setMainColor({1, 0, 0, 1});
        n.addRenderer().materials().push_back(m);
    };
    declare(top.node(), "_TintColor");
    declare(inner.node(), "_Color");
    declare(plainNode, nullptr);
    Engine::Node& bare = scene().createNode("bare", &plainNode);
    bare.addRenderer();  // no materials at all

    top.alpha(0.5f);
    const Engine::Color half = Engine::Color::white(0.5f);
    EXPECT_EQ(top.node().renderer()->materials()[0].color("_TintColor"), half);
    EXPECT_EQ(top.node().renderer()->materials()[0].mainColor(), (Engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(inner.node().renderer()->materials()[0].color("_Color"), half);
    EXPECT_EQ(plainNode.renderer()->materials()[0].mainColor(), half);
    EXPECT_EQ(bare.renderer()->material().mainColor(), half);
    EXPECT_FLOAT_EQ(top.alpha(), 0.5f);

    const Engine::Color blue{0, 0, 1, 0.8f};
    top.color(blue);
    EXPECT_EQ(top.node().renderer()->materials()[0].tint(), blue);
    EXPECT_EQ(bare.renderer()->material().tint(), blue);
    EXPECT_FLOAT_EQ(top.alpha(), 0.5f);  // colour is not stored
}

TEST_F(DisplayList, VisibilityCarriesTheCollider) {
    auto& d = make<InteractiveObject>();
    d.node().addCollider();
    d.visible(false);
    EXPECT_FALSE(d.node().activeSelf());
    EXPECT_FALSE(d.colliderEnable());
    d.visible(true);
    EXPECT_TRUE(d.Enable());
    EXPECT_TRUE(d.colliderEnable());
    // Only a change of state touches the collider.
    d.colliderEnable(false);
    d.visible(true);
    EXPECT_FALSE(d.colliderEnable());
    EXPECT_FALSE(d.mouseEnabled());
}

TEST_F(DisplayList, MouseChildrenReachesInteractiveDescendantsThroughNestedContainers) {
    auto& top = make<DisplayObjectContainer>("top");
    auto& nested = make<DisplayObjectContainer>("nested");
    auto& button = make<InteractiveObject>("button");
    auto& deep = make<InteractiveObject>("deep");
    auto& picture = make<DisplayObject>("picture");
    for (DisplayObject* d : {static_cast<DisplayObject*>(&nested), static_cast<DisplayObject*>(&button),
                             static_cast<DisplayObject*>(&deep), &picture}) {
        d->node().addCollider();
    }
    top.addChild(&nested, true);
    top.addChild(&button, true);
    top.addChild(&picture, true);
    nested.addChild(&deep, true);

    top.mouseChildren(false);
    EXPECT_FALSE(nested.mouseChildren());
    EXPECT_FALSE(nested.colliderEnable());
    EXPECT_FALSE(button.colliderEnable());
    EXPECT_FALSE(deep.colliderEnable());
    EXPECT_TRUE(picture.colliderEnable());  // plain display objects are skipped
    // The same value again does nothing.
    button.colliderEnable(true);
    top.mouseChildren(false);
    EXPECT_TRUE(button.colliderEnable());
    // A newcomer takes the container's setting.
    auto& late = make<DisplayObjectContainer>("late");
    top.addChild(&late, true);
    EXPECT_FALSE(late.mouseChildren());
    top.mouseChildren(true);
    EXPECT_TRUE(deep.mouseEnabled());
}

TEST_F(DisplayList, HitTestAsksWhetherTheOwnColliderIsTheTopOneThere) {
    auto& box = make<DisplayObjectContainer>("box");
    stage->addChild(&box, true);
    auto& low = make<InteractiveObject>("low");
    auto& high = make<InteractiveObject>("high");
    box.addChild(&low, true);
    box.addChild(&high, true);
    low.InteractiveRect(0, 0, 1, 1);    // 100 x 100 design units round the box origin
    high.InteractiveRect(0.5f, 0, 1, 1);  // overlaps low's right half
    box.SetFlashPostion(240, 400);
    const InteractiveRectangle r = low.InteractiveRect();
    EXPECT_FLOAT_EQ(r.width, 1);
    EXPECT_FLOAT_EQ(r.x, 0);

    EXPECT_TRUE(low.hitTest(Point(220, 400)));
    EXPECT_FALSE(low.hitTest(Point(270, 400)));  // high is on top there
    EXPECT_TRUE(high.hitTest(Point(270, 400)));
    EXPECT_FALSE(box.DisplayObject::hitTest(Point(220, 400)));  // no collider of its own
    EXPECT_TRUE(box.hitTest(Point(220, 400)));
    EXPECT_FALSE(box.hitTest(Point(10, 10)));
}

TEST_F(DisplayList, StageAndRootFollowTheChainAndAPageRootsItsChildren) {
    auto& page = make<TestPage>("page");
    page.SetRoot(&page);  // a page is its own root: no endless walk
    EXPECT_EQ(page.stage(), nullptr);
    stage->addChild(&page, true);
    EXPECT_EQ(page.stage(), stage);
    auto& panel = make<DisplayObjectContainer>("panel");
    page.addChild(&panel, true);
    auto& label = make<DisplayObject>("label");
    panel.addChild(&label, true);
    EXPECT_EQ(panel.root(), &page);
    EXPECT_EQ(label.root(), &page);
    EXPECT_EQ(label.stage(), stage);

    label.Item("score", 12);
    EXPECT_EQ(label.Item("score").asInt(), 12);
    EXPECT_TRUE(label.Item("missing").isEmpty());
    label.clearHasObejcts();
    EXPECT_TRUE(label.Item("score").isEmpty());
}

TEST_F(DisplayList, DisposingAContainerDisposesItsChildrenFirstWithTheirRemovedEvents) {
    auto& box = make<Sprite>();
    stage->addChild(&box, true);
    box.name("box");
    EventLog events;
    std::vector<Handle<DisplayObject>> kids;
    for (int i = 0; i < 5; ++i) {
        auto& c = make<Sprite>();
        box.addChild(&c, true);
        c.name("c" + std::to_string(i));
        c.addEventListener(Event::REMOVED, handler<&EventLog::heardFrom>(&events));
        kids.emplace_back(&c);
    }
    box.addEventListener(Event::REMOVED, handler<&EventLog::heardFrom>(&events));
    const std::size_t nodes = scene().nodeCount();
    const Handle<DisplayObject> boxHandle(&box);

    box.Dispose();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "box"}));
    for (const Handle<DisplayObject>& k : kids) EXPECT_FALSE(k);
    EXPECT_FALSE(boxHandle);
    EXPECT_TRUE(box.deleted());
    EXPECT_EQ(box.numChildren(), 0);
    EXPECT_FALSE(stage->contains(&box));
    EXPECT_EQ(box.parent(), nullptr);
    box.Dispose();  // once only
    EXPECT_EQ(events.seen.size(), 6u);
    EXPECT_EQ(scene().nodeCount(), nodes);  // memory lives until the frame ends
    step();
    EXPECT_EQ(scene().nodeCount(), nodes - 6);
}

TEST_F(DisplayList, RemoveChildWithDisposalRunsOnlyTheBaseClassSteps) {
    auto& box = make<DisplayObjectContainer>("box");
    auto& timer = make<Timer>("timer");
    box.addChild(&timer, true);
    timer.init(Timer::TIMER_LOOP_TIMES, 1, 1);
    timer.start();
    EXPECT_EQ(box.removeChild(&timer, true), nullptr);
    EXPECT_TRUE(timer.deleted());
    EXPECT_TRUE(timer.running());  // the sprite's disposal does not stop it...
    Timer& kept = make<Timer>("kept");
    box.addChild(&kept, true);
    kept.start();
    kept.Dispose();
    EXPECT_FALSE(kept.running());  // ...the timer's own does

    auto& child = make<DisplayObject>();
    box.addChild(&child, true);
    EXPECT_EQ(box.removeChild(&child, false), &child);
    EXPECT_FALSE(child.Enable());  // detached is hidden, not disposed
    EXPECT_FALSE(child.deleted());
    box.Dispose();
    EXPECT_EQ(box.removeChild(&child, false), nullptr);
}

TEST_F(DisplayList, TheEngineEndingANodeDisposesItsObjectsAndOnlyALateDisposeIsLogged) {
    auto& box = make<Sprite>("box");
    auto& a = make<Sprite>("a");
    auto& b = make<Sprite>("b");
    box.addChild(&a, true);
    box.addChild(&b, true);
    EventLog events;
    events.listen(a, Event::REMOVED, "a");
    scene().destroy(box.node());
    b.Dispose();  // its node is already going
    EXPECT_EQ(log.count("========================"), 1);
    EXPECT_FALSE(a.deleted());
    step();
    EXPECT_EQ(events.seen, (std::vector<std::string>{"a:removed"}));
    EXPECT_EQ(log.count("========================"), 1);
}
