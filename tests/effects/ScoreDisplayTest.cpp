/*
 * Drives the score display inside a scene and reads back where its digits stand and when the shown
 * number changes. A test builds a display from a settings table and calls init before it shows
 * anything; setNumber then shows a value at once, while TweenToNumber hands its argument to the
 * effect named by Effect_Link. CountUp adds that amount in timed steps and can send a message to a
 * target when done, Pulse shows the value immediately and swells the node, and an unknown name
 * only logs.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EffectsFixture.hpp"
#include "effects/ChangeTweenNum.hpp"
#include "effects/SaleTweenNum.hpp"

namespace {

// Counts the named message "Counted".
class Listener final : public Object, public Engine::Behaviour {
public:
    using Behaviour::Behaviour;
    void Counted() {
        ++calls;
        at = node().scene().time();
    }
    const Engine::MessageTable* messages() const override {
        // Static, because the returned pointer has to stay valid after the call.
        static const Engine::MessageEntry entries[] = {Engine::message<&Listener::Counted>("Counted")};
        static const Engine::MessageTable table{entries, nullptr};
        return &table;
    }
    int calls = 0;
    double at = 0;
};

class ScoreDisplay : public EffectsFixture {
protected:
    // What a player sees: per place, the digit whose sprite sits on the
    // place (-1 when none does), units first.
    static std::vector<int> shown(const GameScoreScript& d) {
        std::vector<int> out;
        for (const auto& h : d.NumList) {
            const Num* p = h.get();
            int seen = -1;
            for (int i = 0; i < 10; ++i) {
                const Engine::Node* s = p->NumberArray[static_cast<std::size_t>(i)].get();
                // A digit counts as shown only when its world y equals that of its place exactly.
                // A place that itself stands at 999 or higher counts as hidden, whatever sprite
                // sits on it. Empty slots are skipped, so a place without sprites reads as -1.
                if (s && s->worldPosition().y == p->node().worldPosition().y && s->worldPosition().y < 999) {
                    EXPECT_EQ(seen, -1) << "two digits in view on one place";
                    seen = i;
                }
            }
            out.push_back(seen);
        }
        return out;
    }
    static float placeX(const GameScoreScript& d, int i) {
        return d.NumList[static_cast<std::size_t>(i)]->node().worldPosition().x;
    }

    // Runs frames and writes down each change of the shown number with its
    // time, until the callback came or limit seconds have passed.
    std::vector<std::pair<double, int>> count(GameScoreScript& d, Listener* l, double limit, double dt = 0.005) {
        std::vector<std::pair<double, int>> steps;
        const double end = scene.time() + limit;
        int last = d.currentScore;
        // Without a listener the loop runs for the whole limit. With one it ends after the frame
        // that brought the callback, so l->calls has to be 0 on entry.
        while (scene.time() < end && (!l || l->calls == 0)) {
            scene.runFrame(dt);
            // The number is sampled once per frame, so dt has to be shorter than the pace under
            // test: 0.005 s against 0.01 or 0.02 s. Two steps within one frame would be stored as
            // one.
            if (d.currentScore != last) steps.emplace_back(scene.time(), last = d.currentScore);
        }
        return steps;
    }
};

TEST_F(ScoreDisplay, LaysOutVisiblePlacesAroundTheAnchor) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"numWidth", 0.5f}}, 1, 2);
    d.init();
    EXPECT_EQ(shown(d), (std::vector<int>{0, -1, -1, -1}));
    EXPECT_FLOAT_EQ(placeX(d, 0), 1);  // centred: offset 0
    EXPECT_FLOAT_EQ(d.NumList[0]->node().worldPosition().y, 2);

    d.setNumber(99);
    // From 99 to 105 a third place appears and the tens place has to show an inner zero. Three
    // places 0.5 wide, centred on x = 1, stand at 1.5, 1 and 0.5, with the units on the right.
    d.setNumber(105);
    EXPECT_EQ(shown(d), (std::vector<int>{5, 0, 1, -1}));
    EXPECT_FLOAT_EQ(placeX(d, 0), 1.5f);
    EXPECT_FLOAT_EQ(placeX(d, 1), 1);
    EXPECT_FLOAT_EQ(placeX(d, 2), 0.5f);

    d.setNumber(120);
    // From three digits to one: the tens and hundreds have to vanish instead of keeping their 2
    // and 1.
    d.setNumber(7);
    EXPECT_EQ(shown(d), (std::vector<int>{7, -1, -1, -1}));
}

TEST_F(ScoreDisplay, ShowAllAndAlignmentFromTheTemplate) {
    GameScoreScript& all = display(Hashtable{{"wei", 5}, {"showAll", true}, {"align", "left"}, {"numWidth", 1.0f}});
    all.init();
    all.setNumber(42);
    // With showAll all five places count in the layout, so at width 1 the top place is centred at
    // 0.5 and the units at 4.5, although 42 has two digits.
    EXPECT_EQ(shown(all), (std::vector<int>{2, 4, 0, 0, 0}));
    EXPECT_FLOAT_EQ(placeX(all, 4), 0.5f);  // the number starts at the anchor
    EXPECT_FLOAT_EQ(placeX(all, 0), 4.5f);

    GameScoreScript& right = display(Hashtable{{"wei", 3}, {"align", "right"}, {"Sale", 0.5f}, {"SortName", "ui"}, {"SortId", 7}});
    right.init();
    right.setNumber(12);
    EXPECT_FLOAT_EQ(placeX(right, 0), -0.25f);  // the number ends at the anchor
    // Index 2, because the units digit of 12 is 2.
    const Engine::Node* sprite = right.NumList[0]->NumberArray[2].get();
    EXPECT_FLOAT_EQ(sprite->localScale().x, 0.5f);
    EXPECT_EQ(sprite->renderer()->sortingLayerName(), "ui");
    EXPECT_EQ(sprite->renderer()->sortingOrder(), 7);
}

TEST_F(ScoreDisplay, BadSettingsAndInputAreLoggedAndSafe) {
    GameScoreScript& d = display(Hashtable{{"wei", 3}, {"Name", "NoSuchSet"}});
    d.init();
    d.init();  // once only
    // The second init must not add places: still 3, not 6.
    EXPECT_EQ(d.NumList.size(), 3u);
    // A negative number must not block the display: the 123 after it is still taken over, even
    // with no sprites to draw it.
    d.setNumber(-5);
    d.setNumber(123);
    EXPECT_EQ(shown(d), (std::vector<int>{-1, -1, -1}));  // no digits to show, nothing broke
    EXPECT_EQ(d.currentScore, 123);
    EXPECT_FALSE(log.empty());
}

TEST_F(ScoreDisplay, CountUpBy40StepsByFifteenEveryTwoHundredthsThenCallsBack) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    d.init();
    auto& l = scene.createNode("L").addBehaviour<Listener>();
    frames(5);
    // The cast makes the table's value an Object* and not a Listener*.
    d.TweenToNumber(40, Hashtable{{"addNum", 5}, {"callback", "Counted"}, {"callbackTarget", static_cast<Object*>(&l)}});
    auto* effect = dynamic_cast<ChangeTweenNum*>(d.NumTween.get());
    ASSERT_NE(effect, nullptr);
    // 40 to go lies between 30 and 99, where the step is at least 15, so the 5 asked for is raised
    // and the pace is 0.02 s.
    EXPECT_EQ(effect->tmp_add, 15);
    EXPECT_DOUBLE_EQ(effect->framespeed(), 0.02);

    auto steps = count(d, &l, 2);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].second, 15);
    EXPECT_EQ(steps[1].second, 30);
    // The last step is cut to the 10 that are left, so the count lands on 40 and not on 45.
    EXPECT_EQ(steps[2].second, 40);
    EXPECT_NEAR(steps[1].first - steps[0].first, 0.02, 1e-6);
    EXPECT_EQ(l.calls, 1);
    EXPECT_NEAR(l.at - steps[2].first, 0.02, 1e-6);  // one tick after the last step
    EXPECT_EQ(shown(d), (std::vector<int>{0, 4, -1, -1}));
}

TEST_F(ScoreDisplay, CountUpBy200WithStepSixRunsInThirtiesEveryHundredth) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    d.init();
    frames(3);
    // 200 is over 150, so the 6 asked for is raised to 30: six steps reach 180 and a seventh adds
    // the remaining 20.
    d.TweenToNumber(200, Hashtable{{"addNum", 6}});
    auto steps = count(d, nullptr, 1);
    std::vector<int> values;
    for (auto& s : steps) values.push_back(s.second);
    EXPECT_EQ(values, (std::vector<int>{30, 60, 90, 120, 150, 180, 200}));
    EXPECT_NEAR(steps[1].first - steps[0].first, 0.01, 1e-6);
}

TEST_F(ScoreDisplay, AGainDuringACountAddsAndChoosesStepAndPaceAgain) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    d.init();
    frames(3);
    d.TweenToNumber(40, Hashtable{{"addNum", 5}});
    while (d.currentScore == 0) frames(1, 0.005);
    // The short frames end the wait right after the first step, with 25 of the 40 still to go. The
    // next request adds its 100 to those 25.
    ASSERT_EQ(d.currentScore, 15);
    d.TweenToNumber(100, Hashtable{{"addNum", 5}});  // 125 to go: step 5 every 0.01 s
    auto* effect = dynamic_cast<ChangeTweenNum*>(d.NumTween.get());
    EXPECT_EQ(effect->AddScore, 125);
    EXPECT_EQ(effect->tmp_add, 5);
    auto steps = count(d, nullptr, 2);
    // 125 / 5 = 25 steps, the first from 15 to 20 and the last to 15 + 125 = 140.
    ASSERT_EQ(steps.size(), 25u);
    EXPECT_EQ(steps[0].second, 20);
    EXPECT_NEAR(steps[1].first - steps[0].first, 0.01, 1e-6);
    EXPECT_EQ(steps.back().second, 140);
}

TEST_F(ScoreDisplay, DelayIsWaitedAndRemembered) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    d.init();
    frames(3);
    const double asked = scene.time();
    d.TweenToNumber(10, Hashtable{{"addNum", 5}, {"delay", 0.5f}});
    // With no listener this runs the full 2 s, so the first count is over before the second is
    // asked for. 10 in steps of 5 gives two changes.
    auto steps = count(d, nullptr, 2);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GT(steps[0].first, asked + 0.5);
    const double again = scene.time();
    d.TweenToNumber(5, Hashtable{{"addNum", 5}});  // no "delay": the last one holds
    steps = count(d, nullptr, 2);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_GT(steps[0].first, again + 0.5);
}

// What ReInit does depends on the effect. Without one, and with CountUp, the given number is taken
// over; with Pulse the 77 stays although 0 is passed.
TEST_F(ScoreDisplay, ReInitPerEffect) {
    GameScoreScript& plain = display(Hashtable{{"wei", 4}});
    plain.init();
    plain.setNumber(55);
    plain.ReInit(3);
    EXPECT_EQ(plain.currentScore, 3);

    GameScoreScript& counting = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    counting.init();
    auto& l = scene.createNode("L").addBehaviour<Listener>();
    frames(3);
    counting.TweenToNumber(100, Hashtable{{"addNum", 5}, {"callback", "Counted"}, {"callbackTarget", static_cast<Object*>(&l)}});
    frames(10);
    counting.ReInit(0);
    EXPECT_EQ(counting.currentScore, 0);
    frames(10);
    EXPECT_EQ(counting.currentScore, 0);  // the running count stopped
    EXPECT_EQ(l.calls, 1);                // and said so

    GameScoreScript& pulsing = display(Hashtable{{"wei", 4}, {"Effect_Link", "Pulse"}});
    pulsing.init();
    pulsing.TweenToNumber(77, Hashtable{});
    pulsing.ReInit(0);
    EXPECT_EQ(pulsing.currentScore, 77);
}

TEST_F(ScoreDisplay, PulseShowsAtOnceAndRestartsOnASecondChange) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "Pulse"}});
    d.init();
    frames(3);
    d.TweenToNumber(12, Hashtable{});
    EXPECT_EQ(d.currentScore, 12);
    // At 0.2 s into a rising half of 0.3 s the scale is 1 + 0.5 x 0.2 / 0.3, about 1.33. The
    // tolerance below covers the late start.
    const double start = scene.time();
    while (scene.time() < start + 0.2) frames(1, 0.005);
    EXPECT_NEAR(d.node().localScale().x, 1.33f, 0.05f);  // the pulse starts one pacing step late
    // Pulse takes its argument as the new number, so 34 replaces 12; CountUp would have added it.
    d.TweenToNumber(34, Hashtable{});
    EXPECT_EQ(d.currentScore, 34);
    frames(3, 0.005);  // the next frame event begins the pulse again
    EXPECT_FLOAT_EQ(d.node().localScale().x, 1);
    float peak = 0;
    // One second outlasts the rise and the fall together, 0.6 s, so the loop sees the peak and the
    // node is back at scale 1 afterwards.
    for (int i = 0; i < 200; ++i) {
        frames(1, 0.005);
        peak = std::max(peak, d.node().localScale().x);
    }
    EXPECT_FLOAT_EQ(peak, 1.5f);
    EXPECT_FLOAT_EQ(d.node().localScale().x, 1);
    EXPECT_FLOAT_EQ(d.node().localScale().z, 1);
    EXPECT_FALSE(d.NumTween->isFrameRunning());
}

TEST_F(ScoreDisplay, UnknownEffectNameSaysSoAndDoesNothing) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "Odd"}});
    d.init();
    d.TweenToNumber(10, Hashtable{{"addNum", 5}});
    d.TweenToNumber(10, Hashtable{{"addNum", 5}});
    frames(50);
    EXPECT_EQ(d.currentScore, 0);
    EXPECT_TRUE(logged("eroor=====init========================="));
    int changes = 0;
    // Whole lines are compared, spelling included, so this text has to match the logged one letter
    // for letter. One such line for each TweenToNumber call makes 2.
    for (const auto& line : log) changes += line == "eroor=====cahnge=========================";
    EXPECT_EQ(changes, 2);
}

TEST_F(ScoreDisplay, DisposeDuringADelayedCountCancelsItSafely) {
    GameScoreScript& d = display(Hashtable{{"wei", 4}, {"Effect_Link", "CountUp"}});
    d.init();
    auto& l = scene.createNode("L").addBehaviour<Listener>();
    frames(3);
    d.TweenToNumber(50, Hashtable{{"addNum", 5}, {"delay", 0.1f}, {"callback", "Counted"}, {"callbackTarget", static_cast<Object*>(&l)}});
    // Comes while the 0.1 s delay is still running. Unlike ReInit on a running count, it sends no
    // callback, and it must leave no wait behind in the scene. The second call has to change
    // nothing.
    d.Dispose();
    d.Dispose();
    frames(100);
    EXPECT_EQ(l.calls, 0);
    EXPECT_EQ(scene.pendingWaits(), 0u);
}

}  // namespace
