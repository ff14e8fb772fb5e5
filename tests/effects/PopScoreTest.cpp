/*
 * Checks the score pop-up over its whole life: it grows in, rises in twelve ticks, flickers in
 * ticks 9 to 11, shrinks away and is gone. The fixture registers a "Pop" template whose child
 * shows the number; each test gets an instance, calls init with a score and drives the scene frame
 * by frame. A handle tells whether the pop-up still lives, and it has to be asked before the raw
 * reference is used again. An instance taken from the pool goes back to rest there and is not
 * destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EffectsFixture.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/DisplayObjectPool.hpp"
#include "effects/PopScore_style.hpp"

namespace {

class PopScore : public EffectsFixture {
protected:
    PopScore() {
        Engine::TemplateNode txt;
        txt.name = "Txt";
        // wei 3 gives three digit places, enough for the one- and two-digit scores used below.
        txt.behaviours.push_back({"GameScoreScript", Hashtable{{"num", "Place"}, {"Name", "PopNum"}, {"wei", 3}}, {}});
        Engine::TemplateNode pop;
        pop.name = "Pop";
        pop.behaviours.push_back({"PopScore_style", Hashtable{}, {{"Txt", "Txt"}}});
        pop.children.push_back(txt);
        scene.templates().add("Pop", pop);
    }

    struct Tick {
        int frame;
        float y, alpha, scale;
    };

    // Runs the pop-up to its end, writing down every tick.
    std::vector<Tick> run(PopScore_style& p, Handle<PopScore_style> h, double& gone) {
        std::vector<Tick> ticks;
        int last = 0;
        // The handle turns false once the pop-up is destroyed, which ends the loop; 5 s of scene
        // time is the limit for one that stays.
        while (h && scene.time() < 5) {
            scene.runFrame(1.0 / 60);
            // Asked again because the frame just run may have destroyed p. Ticks are seen by frame
            // changing, so the 1/60 s frames have to stay shorter than the 0.05 s between ticks.
            if (h && p.frame != last) {
                last = p.frame;
                ticks.push_back({p.frame, p.node().localPosition().y, p.alpha(), p.node().localScale().x});
            }
        }
        gone = scene.time();
        return ticks;
    }
};

TEST_F(PopScore, RisesTwelveTicksFlickersLateAndShrinksAway) {
    frames(2);
    PopScore_style& p = *scene.instantiate("Pop")->behaviour<PopScore_style>();
    Handle<PopScore_style> h(&p);
    p.init(40);
    p.SetFlashPostion(100, 200);
    EXPECT_FLOAT_EQ(p.y1, -2);
    EXPECT_EQ(p.Txt->currentScore, 40);
    const double start = scene.time();

    double gone = 0;
    const std::vector<Tick> ticks = run(p, h, gone);
    ASSERT_EQ(ticks.size(), 12u);
    float before = -2;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // Each tick rises 0.0004 less than the one before: 0.0146 on tick 1, 0.0102 on tick 12.
        EXPECT_NEAR(ticks[i].y - before, 0.015f - 0.0004f * static_cast<float>(i + 1), 1e-6f) << "tick " << i + 1;
        before = ticks[i].y;
        if (ticks[i].frame >= 9 && ticks[i].frame <= 11) {
            EXPECT_GE(ticks[i].alpha, 0.9f - 1e-6f);
            EXPECT_LE(ticks[i].alpha, 1.0f + 1e-6f);
            EXPECT_GE(ticks[i].scale, 0.9f - 1e-6f);
            EXPECT_LE(ticks[i].scale, 1.05f + 1e-6f);
        } else if (ticks[i].frame < 9) {
            EXPECT_FLOAT_EQ(ticks[i].alpha, 1);
        }
    }
    // The sum of the twelve rises: 12 x 0.015 - 0.0004 x 78 = 0.18 - 0.0312.
    EXPECT_NEAR(ticks.back().y - -2.0f, 0.1488f, 1e-5f);
    // About 0.3 + 12 x 0.05 + 0.3 s, give or take the frame pacing.
    EXPECT_GT(gone - start, 1.15);
    EXPECT_LT(gone - start, 1.35);
}

TEST_F(PopScore, StopHoldsTheRiseAndPlayGoesOn) {
    frames(2);
    PopScore_style& p = *scene.instantiate("Pop")->behaviour<PopScore_style>();
    Handle<PopScore_style> h(&p);
    p.init(5);
    frames(30, 1.0 / 60);  // grown in, a few ticks done
    ASSERT_GT(p.frame, 0);
    p.stop();
    const int held = p.frame;
    // Two seconds is longer than a whole undisturbed run of about 1.2 s, so a pop-up that had not
    // stopped would be gone by now.
    frames(120, 1.0 / 60);
    ASSERT_TRUE(h);
    EXPECT_EQ(p.frame, held);
    p.play();
    frames(10, 1.0 / 60);
    ASSERT_TRUE(h);
    EXPECT_GT(p.frame, held);
}

TEST_F(PopScore, DestroyedWithItsParentItDisposesItself) {
    frames(2);
    Engine::Node& layer = scene.createNode("layer");
    Engine::Node* n = scene.instantiate("Pop", &layer);
    Handle<PopScore_style> h(n->behaviour<PopScore_style>());
    h->init(9);
    frames(20, 1.0 / 60);
    scene.destroy(layer);
    frames(60, 1.0 / 60);
    EXPECT_FALSE(h);
}

}  // namespace

namespace {

TEST_F(PopScore, FromThePoolItRestsAfterItsRunAndRisesAgainForTheNextScore) {
    using Tavolin::Core::Display::DisplayObjectPool;
    frames(2);
    Engine::Node& layer = scene.createNode("layer");
    auto& holder = layer.addBehaviour<Tavolin::Core::Display::DisplayObjectContainer>();
    PopScore_style* p = DisplayObjectPool::of(scene).take<PopScore_style>("Pop");
    ASSERT_NE(p, nullptr);
    const Handle<PopScore_style> h(p);
    // Taken before init, since the run changes the scale and the pop-up has to return to this one.
    const Engine::Vec3 scale = p->node().localScale();
    // The second pass reuses the same instance, so state left over from the first run would upset
    // its checks.
    for (const int score : {40, 7}) {
        SCOPED_TRACE(score);
        p->init(score);
        holder.addChild(p, true);
        p->SetFlashPostion(100, 200);
        EXPECT_EQ(p->Txt->currentScore, score);
        int ticks = 0, last = 0;
        for (int frame = 0; frame < 300 && holder.contains(p); ++frame) {
            scene.runFrame(1.0 / 60);
            // At rest frame goes back to 0; that change is not a tick and is not counted.
            if (p->frame != last && p->frame != 0) ++ticks;
            last = p->frame;
        }
        EXPECT_EQ(ticks, 12);
        // At rest, not disposed: out of its container, hidden, as it was.
        ASSERT_TRUE(h);
        EXPECT_FALSE(holder.contains(p));
        EXPECT_FALSE(p->node().activeInHierarchy());
        EXPECT_EQ(p->frame, 0);
        EXPECT_FLOAT_EQ(p->alpha(), 1);
        EXPECT_EQ(p->node().localScale(), scale);
        EXPECT_EQ(DisplayObjectPool::of(scene).resting(), 1u);
        // Takes it out of the pool again, ready for the next pass, and shows that the same
        // instance is handed over.
        ASSERT_EQ(DisplayObjectPool::of(scene).take<PopScore_style>("Pop"), p);
    }
    // init ran twice on one instance, but the digit places may be built only once.
    EXPECT_FALSE(logged("GameScoreScript.init: the places are built already"));
}

}  // namespace
