// The aim guide in the game view: a real level on the playing page built
// from the shipped scene data, aimed and shot through the pointer on the
// headless backend, with the scene's own clock.
#include "game/AimGuideView.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/EData.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/Sprite.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/services/Prefs.hpp"
#include "game/Bubble.hpp"
#include "game/BubbleMessage.hpp"
#include "game/GameView.hpp"
#include "game/LevelConstants.hpp"
#include "tools/GamePlayScene.hpp"

using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {

// The slot each shot snaps into, from the rules' own event.
class SnapWatch : public Object {
public:
    void onSnapped(Event& e) {
        if (const EData* d = e.edata()) last = dynamic_cast<const Bubble*>(d->sender());
    }
    const Bubble* last = nullptr;
};

class AimGuideViewTest : public ::testing::Test {
protected:
    AimGuideViewTest() : play(GamePlayScene::readSceneFile(GamePlayScene::defaultScenePath()), 11) {}
    ~AimGuideViewTest() override {
        if (play.page() && play.page()->logic()) unwatch();
    }

    void start(int level = 3) {
        ASSERT_TRUE(play.ok());
        play.page()->startLevel(level, 0, LevelConstants::build(level));
        play.page()->gameChannel().addEventListener(BubbleMessage::NOTIFY_BUBBLE_SNAPPED,
                                                    handler<&SnapWatch::onSnapped>(&watch));
        play.step(2);
    }
    void unwatch() {
        play.page()->gameChannel().removeEventListener(BubbleMessage::NOTIFY_BUBBLE_SNAPPED,
                                                       handler<&SnapWatch::onSnapped>(&watch));
    }
    GameLogic& logic() { return *play.page()->logic(); }
    AimGuideView& guide() { return *play.page()->view()->aimGuide(); }
    Engine::Prefs& prefs() { return play.scene().services().prefs; }
    float w() { return play.page()->view()->fieldScale(); }

    // The pointer point 250 design units from the launcher towards angle.
    std::pair<float, float> toward(float angle) {
        const auto* arm = play.page()->shootingArm();
        const double a = static_cast<double>(angle) * std::numbers::pi / 180.0;
        return {arm->x() + static_cast<float>(250.0 * std::sin(a)), arm->y() - static_cast<float>(250.0 * std::cos(a))};
    }
    void pressAndAim(float angle) {
        play.press(240, 300);
        const auto [x, y] = toward(angle);
        play.dragTo(x, y);
    }
    // Steps until the launcher holds a bubble at rest again.
    void waitForLauncher() {
        for (int i = 0; i < 2000 && !play.readyToShoot(); ++i) play.step();
    }

    GamePlayScene play;
    SnapWatch watch;
};

}  // namespace

// Through the whole game view: pointer, scene clock, frame pacing. For each
// aim the dots run up the field, the ghost of the launcher's colour sits
// faint in a free slot, and the released shot snaps into that very slot.
TEST_F(AimGuideViewTest, TheGhostShowsWhereTheReleasedShotLands) {
    start(3);
    int bankShots = 0, shots = 0;
    for (float angle : {-72.3f, -41.0f, -12.6f, 0.0f, 18.4f, 47.9f, 66.1f, 79.2f}) {
        SCOPED_TRACE(angle);
        if (logic().gameStatus() != GameLogic::GAME_STATUS_STARTED) break;
        pressAndAim(angle);
        ASSERT_TRUE(guide().shown());
        const AimPrediction& p = guide().prediction();
        ASSERT_EQ(p.outcome, AimPrediction::Outcome::Snaps);
        if (p.bounces > 0) ++bankShots;
        EXPECT_GT(guide().numDotsShown(), 5);
        for (int i = 0; i < guide().numDotsShown(); ++i) {
            const auto* d = guide().dot(i);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->visible());
            // Inside the field, between the walls and above the launcher.
            EXPECT_GE(d->x(), 0);
            EXPECT_LE(d->x(), w());
            EXPECT_LT(d->y(), GameView::GAME_AREA_HEIGHT - AimGuideView::DOT_SIZE / 2 + 1e-3f);
        }
        if (const auto* next = guide().dot(guide().numDotsShown())) {
            EXPECT_FALSE(next->visible());
        }

        const upcomingBubble* ghost = guide().ghost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_TRUE(ghost->visible());
        EXPECT_FALSE(p.slot->enabled());
        EXPECT_NEAR(ghost->x(), p.slot->pos().x() * w(), 1e-3);
        EXPECT_NEAR(ghost->y(), p.slot->pos().y() * w(), 1e-3);
        ASSERT_NE(ghost->ball(), nullptr);
        EXPECT_EQ(ghost->ball()->node().renderer()->texture(), logic().currentBubbleType());
        EXPECT_FLOAT_EQ(ghost->ball()->node().renderer()->material().tint().a, AimGuideView::GHOST_ALPHA);

        const Bubble* predicted = p.slot;
        watch.last = nullptr;
        const auto [x, y] = toward(angle);
        play.release(x, y);
        EXPECT_FALSE(guide().shown()) << "hidden in flight";
        waitForLauncher();
        EXPECT_EQ(watch.last, predicted);
        ++shots;
        // The next bubble waits: no aim, no guide.
        EXPECT_FALSE(guide().shown());
    }
    EXPECT_EQ(shots, 8);
    EXPECT_GE(bankShots, 2);
}

TEST_F(AimGuideViewTest, ItPredictsOnlyWhenTheAimOrTheFieldChanges) {
    start(1);
    EXPECT_FALSE(guide().shown()) << "no aim yet";
    pressAndAim(20);
    const int made = guide().numPredictions();
    EXPECT_GE(made, 1);
    play.step(10);  // held still: the view aims every frame, at the same angle
    EXPECT_EQ(guide().numPredictions(), made);
    const auto [x, y] = toward(-30);
    play.dragTo(x, y);
    EXPECT_EQ(guide().numPredictions(), made + 1);
    EXPECT_LT(guide().prediction().points[1].x(), 0.5f);
    // A bubble the aim did not see: the field changed, the next aim
    // predicts again even at the same angle.
    Bubble& b = logic().bubbleAt(8, 4);
    b.enable("color_2", b.pos());
    play.dragTo(x, y);
    EXPECT_EQ(guide().numPredictions(), made + 2);
    // Let go below the limit: no shot, the aim is over.
    play.release(240, 640);
    EXPECT_FALSE(guide().shown());
    EXPECT_FALSE(logic().currentBubble()->moving());
}

TEST_F(AimGuideViewTest, TheSettingTurnsItOffFromTheNextAim) {
    start(1);
    prefs().setInt(AimGuideView::SETTING_KEY, 0);
    pressAndAim(10);
    EXPECT_FALSE(guide().shown());
    // Turned on in the middle of an aim: that aim stays without a guide.
    prefs().setInt(AimGuideView::SETTING_KEY, 1);
    const auto [x, y] = toward(25);
    play.dragTo(x, y);
    EXPECT_FALSE(guide().shown());
    play.release(240, 640);
    pressAndAim(10);
    EXPECT_TRUE(guide().shown());
    play.release(240, 640);

    // An odd stored value: one warning, and the guide stays on.
    int warnings = 0;
    const ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning && text.find("AimGuide") != std::string_view::npos) ++warnings;
    });
    prefs().setInt(AimGuideView::SETTING_KEY, 7);
    pressAndAim(10);
    EXPECT_TRUE(guide().shown());
    play.release(240, 640);
    pressAndAim(-10);
    EXPECT_TRUE(guide().shown());
    EXPECT_EQ(warnings, 1);
    prefs().deleteKey(AimGuideView::SETTING_KEY);
}

// A press that ends without a release (the focus went away mid-aim) fires
// nothing, and the guide goes with it: none is left under the pause window.
TEST_F(AimGuideViewTest, AnAimCutShortByAFocusLossLeavesNoGuide) {
    start(1);
    pressAndAim(5);
    ASSERT_TRUE(guide().shown());
    play.headless()->loseFocus();
    play.step(2);
    EXPECT_FALSE(guide().shown());
    EXPECT_TRUE(play.readyToShoot()) << "no shot left the launcher";
}

TEST_F(AimGuideViewTest, TheLevelsEndTakesTheGuideAway) {
    start(1);
    pressAndAim(5);
    ASSERT_TRUE(guide().shown());
    Tavolin::Core::Display::Sprite* area = play.page()->gameArea();
    ASSERT_NE(area->getChildByName("aimGuide"), nullptr);
    const Handle<Tavolin::Core::Display::DisplayObject> dot(guide().dot(0));
    const Handle<upcomingBubble> ghost(guide().ghost());
    unwatch();
    play.page()->endLevel();
    play.step();
    EXPECT_EQ(area->getChildByName("aimGuide"), nullptr);
    EXPECT_EQ(dot.get(), nullptr);
    EXPECT_EQ(ghost.get(), nullptr);
}
