// Disposal at awkward moments: under ASan, any touch of freed memory fails.
#include <gtest/gtest.h>

#include "core/Event.hpp"
#include "display/Sprite.hpp"
#include "display/Timer.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Events::MouseEvent;
using Tavolin::Core::Utils::Timer;
using Tavolin::Core::Utils::TimerEvent;

namespace {

// A button that disposes itself when pressed, and counts what reaches it.
class SelfDisposer : public InteractiveObject {
public:
    explicit SelfDisposer(Engine::Node& node) : InteractiveObject(node) {
        addEventListener(MouseEvent::MOUSE_DOWN, handler<&SelfDisposer::down>(this));
        addEventListener(MouseEvent::MOUSE_DOWN, handler<&SelfDisposer::after>(this));
    }
    void down() {
        ++downs;
        Dispose();
        x(3);  // still on the stack: the object and its node are still there
    }
    void after() { ++afters; }
    // Outside the object: it is freed by the time the test looks.
    static inline int downs = 0;
    static inline int afters = 0;
};

struct Watcher : Object {
    int calls = 0;
    void hear() { ++calls; }
};

}  // namespace

using Lifetime = DisplayFixture;

TEST_F(Lifetime, AnObjectDisposedInsideItsOwnHandlerFinishesTheCallSafely) {
    auto& b = make<SelfDisposer>("b");
    b.node().addCollider();
    const Handle<SelfDisposer> h(&b);
    backend->press(240, 400);
    step();
    EXPECT_FALSE(h);
    EXPECT_EQ(SelfDisposer::downs, 1);
    EXPECT_EQ(SelfDisposer::afters, 0);  // its own later handler is skipped: the receiver is gone
    backend->release(240, 400);
    steps(2);
}

TEST_F(Lifetime, AContainerDisposedWhileItsChildrenAreWalked) {
    auto& box = make<Sprite>("box");
    std::vector<Handle<DisplayObject>> kids;
    for (int i = 0; i < 4; ++i) {
        auto& c = make<Sprite>();
        box.addChild(&c, true);
        kids.emplace_back(&c);
    }
    int visited = 0;
    for (int i = 0; i < box.numChildren(); ++i) {
        DisplayObject* c = box.getChildAt(i);
        ASSERT_NE(c, nullptr);
        ++visited;
        if (i == 1) box.Dispose();  // the walk runs on into an emptied list
    }
    EXPECT_EQ(visited, 2);
    for (const auto& k : kids) EXPECT_FALSE(k);
    step();
}

TEST_F(Lifetime, AnEventWhoseReceiverHasDiedReachesNobody) {
    struct Pinged : Sprite {
        using Sprite::Sprite;
        void ping() { ++pings; }
        int pings = 0;
    };
    auto& speaker = make<Sprite>("speaker");
    auto& listener = make<Pinged>("listener");
    auto watcher = std::make_unique<Watcher>();
    Watcher survivor;
    speaker.addEventListener("ping", handler<&Pinged::ping>(&listener));
    speaker.addEventListener("ping", handler<&Watcher::hear>(watcher.get()));
    speaker.addEventListener("ping", handler<&Watcher::hear>(&survivor));
    listener.Dispose();  // its memory stays until the frame ends...
    watcher.reset();     // ...this one's is gone at once
    speaker.dispatch("ping");
    EXPECT_EQ(listener.pings, 0);
    step();  // now the listener's memory is gone too
    speaker.dispatch("ping");
    EXPECT_EQ(survivor.calls, 2);
}

TEST_F(Lifetime, ATimerDisposedFromItsOwnCompletionEvent) {
    struct Owner : Object {
        Timer* timer = nullptr;
        int completions = 0;
        void done(Event& e) {
            ++completions;
            EXPECT_EQ(e.data().asObject<Timer>(), timer);
            timer->Dispose();
        }
    } owner;
    auto& t = make<Timer>("t");
    owner.timer = &t;
    t.init(Timer::TIMER_LOOP_TIMES, 0.05f, 2, makeTable({{"need_sender", true}}));
    t.addEventListener(TimerEvent::TIMER_COMPLETE, handler<&Owner::done>(&owner));
    t.start();
    steps(12);
    EXPECT_EQ(owner.completions, 1);
}
