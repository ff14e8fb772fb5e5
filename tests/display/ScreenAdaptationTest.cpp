/*
 * Runs the screen fitting against a table of screen sizes and checks the visible height, the
 * camera and the advert flag it leaves behind. Inputs and results pass through static fields of
 * ScreenAdaptation and CoordinateSystem, so the fixture puts back the starting values before each
 * fitting is measured. Each fitter sits on a new camera node, which keeps the position checks
 * independent of earlier rows. The last tests cover the log output and the helpers that move
 * nodes.
 */
#include "display/ScreenAdaptation.hpp"

#include <gtest/gtest.h>

#include "core/Log.hpp"
#include "display/CoordinateSystem.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "tests/display/DisplayFixture.hpp"

using namespace Tavolin::Core::Display;
using Tavolin::Core::Utils::Log;

namespace {

class Fitting : public DisplayFixture {
protected:
    // Statics outlive a test, so they are reset on the way in and again on the way out, which
    // keeps a fitted screen from reaching the next test.
    Fitting() { storeSetUp(); }
    ~Fitting() override { storeSetUp(); }

    // What the data store's set-up leaves before the fitting runs.
    static void storeSetUp() {
        ScreenAdaptation::width = 480;
        ScreenAdaptation::height = 800;
        ScreenAdaptation::maxRatio = 0.665f;
        ScreenAdaptation::MainAdShowRatio = 0.604f;
        ScreenAdaptation::clip_engine_height = 0;
        ScreenAdaptation::clip_flash_height = 0;
        CoordinateSystem::Reinit(480, 800);
    }

    // A fresh camera node as the scene data sets it up, and its fitter.
    ScreenAdaptation& fitter() {
        Engine::Node& n = scene().createNode("Camera");
        n.setLocalPosition({0, 0, -10});
        n.addCamera();
        return n.addBehaviour<ScreenAdaptation>();
    }
};

}  // namespace

TEST_F(Fitting, TheWorkedScreens) {
    struct Case {
        float w, h;
        float clipH, clipFlash, halfHeight, aspect;
        bool showMainAd;
    };
    const float wide = 480 / 0.665f;  // 721.8
    // Row 800 x 1000 is 0.8 wide, capped to 0.665: the visible height is 480 / 0.665 = 721.8, the
    // cut at each end (800 - 721.8) / 2 = 39.1 and the half height 3.609. The camera rises by
    // 0.391, and 3.609 + 0.391 = 4 keeps the top edge. The last two rows straddle the advert
    // limit: 0.604 still shows it, 0.6041 does not.
    const Case cases[] = {
        {600, 960, 768, 16, 3.84f, 0.625f, false},
        {320, 480, wide, (800 - wide) / 2, wide / 200, 0.665f, false},
        {768, 1024, wide, (800 - wide) / 2, wide / 200, 0.665f, false},
        {800, 1000, wide, (800 - wide) / 2, wide / 200, 0.665f, false},  // 0.8: capped, not 0.8
        {480, 854, 800, 0, 4, 0.6f, true},
        {1080, 1920, 800, 0, 4, 0.6f, true},
        {480, 800, 800, 0, 4, 0.6f, true},  // exactly 0.6: the narrow branch
        {604, 1000, 480 / 0.604f, (800 - 480 / 0.604f) / 2, 480 / 0.604f / 200, 0.604f, true},
        {6041, 10000, 480 / 0.6041f, (800 - 480 / 0.6041f) / 2, 480 / 0.6041f / 200, 0.6041f, false},
    };
    for (const Case& c : cases) {
        storeSetUp();
        backend->setScreenSize(c.w, c.h);
        ScreenAdaptation& f = fitter();
        f.Adaptation();
        const Engine::Camera& cam = *f.node().camera();
        const std::string at = std::to_string(c.w) + " x " + std::to_string(c.h);
        EXPECT_NEAR(CoordinateSystem::Flash_Clip_height, c.clipH, 1e-2f) << at;
        EXPECT_NEAR(CoordinateSystem::Engine_Clip_Height, c.clipH / 100, 1e-4f) << at;
        EXPECT_FLOAT_EQ(CoordinateSystem::Flash_Clip_width, 480) << at;
        EXPECT_NEAR(ScreenAdaptation::clip_flash_height, c.clipFlash, 1e-3f) << at;
        EXPECT_NEAR(cam.halfHeight(), c.halfHeight, 1e-4f) << at;
        EXPECT_NEAR(cam.aspect(), c.aspect, 1e-4f) << at;
        EXPECT_NEAR(f.node().worldPosition().y, c.clipFlash / 100, 1e-5f) << at;
        EXPECT_EQ(ScreenAdaptation::ShowMainAd, c.showMainAd) << at;
        // The top edge of the design space stays at the top of the screen.
        EXPECT_NEAR(f.node().worldPosition().y + cam.halfHeight(), 4, 1e-4f) << at;
    }
}

TEST_F(Fitting, SaysTheAdvertFlagOnlyInADebugRunAndNeedsACamera) {
    const bool debug = Log::debugSwitch();
    Log::setDebugSwitch(true);
    backend->setScreenSize(480, 854);
    fitter().Adaptation();
    Log::setDebugSwitch(debug);
    EXPECT_TRUE(log.has("=======ShowMainAd====True"));
    // The count is taken after the switch is restored, so the second fitting must add no line,
    // which holds when the switch was off at the start.
    const std::size_t lines = log.lines.size();
    fitter().Adaptation();
    EXPECT_EQ(log.lines.size(), lines);

    auto& loose = make<ScreenAdaptation>("no camera");
    loose.Adaptation();
    EXPECT_TRUE(log.has("no camera on node"));
}

TEST_F(Fitting, MoveByShiftsANodeInTheWorldOrLocally) {
    auto& a = make<Sprite>("a");
    Engine::Node& n = scene().createNode("n", &a.node());
    a.node().setLocalScale({2, 2, 1});
    AdapteInterface::MoveBy(n, 0.5f, 0.25f);
    // A positive x moves the node left, and a positive y moves it up. Under the parent's scale of
    // 2 the world position (-0.5, 0.25) is (-0.25, 0.125) locally, from which the local move goes
    // on to (-0.75, 0.375).
    EXPECT_EQ(n.worldPosition(), (Engine::Vec3{-0.5f, 0.25f, 0}));
    AdapteInterface::MoveLocalBy(n, 0.5f, 0.25f);
    EXPECT_EQ(n.localPosition(), (Engine::Vec3{-0.75f, 0.375f, 0}));
}
