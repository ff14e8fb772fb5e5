// The aim guide's prediction against the real shot: for a table of fields
// (hand-made ones, and the fields the rules deal and play for several levels
// and seeds, on the simulator's own channel) and a few hundred angles over
// the range a player can aim, the shot is predicted, then fired on the real
// rules with the same frame length, and the slot it snaps into (or its miss),
// its bounces and the point where it stops are compared.
#include "game/AimGuide.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/EData.hpp"
#include "core/EventHandler.hpp"
#include "core/Random.hpp"
#include "game/Bubble.hpp"
#include "game/BubbleMessage.hpp"
#include "game/GameLogic.hpp"
#include "game/LevelConstants.hpp"
#include "tests/game/GameFixture.hpp"
#include "tools/SimChannel.hpp"

using Tavolin::Core::Events::Event;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Point;

namespace {

constexpr double kSimFrame = SimChannel::FRAME_SECONDS;

struct FieldCase {
    const char* name;
    int level = 1;
    std::uint64_t seed = 1;
    // Rows the rules deal at the start; -1 for the level's own.
    int startRows = 0;
    // Laid out on the dealt field ('1'..'8' a colour, '.' a free slot).
    std::vector<std::string> rows;
    // Shots played first, at angles drawn from the seed.
    int playedShots = 0;
    // Seconds per frame; kSimFrame runs on the simulator's channel.
    double frame = kSimFrame;
};

// One level on a channel, and what the last shot did.
class Rig : public Object {
public:
    explicit Rig(const FieldCase& c) : frame_(c.frame) {
        auto constants = LevelConstants::build(c.level);
        constants->Add("numStartRows", c.startRows < 0 ? LevelConstants::startRows(c.level) : c.startRows);
        if (c.frame == kSimFrame) {
            sim_ = std::make_unique<SimChannel>(c.seed);
            channel_ = sim_.get();
        } else {
            test_ = std::make_unique<TestChannel>(c.seed);
            channel_ = test_.get();
        }
        logic = std::make_unique<GameLogic>(*channel_, constants, 0, c.level);
        if (test_) test_->logic = logic.get();
        logic->shootingArmPos(Point(0.5f, 1.3846154f));
        channel_->addEventListener(BubbleMessage::NOTIFY_BUBBLE_SNAPPED, handler<&Rig::onSnapped>(this));
        channel_->addEventListener(BubbleMessage::NOTIFY_BUBBLE_BOUNCED, handler<&Rig::onBounced>(this));
        logic->start();
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            for (std::size_t col = 0; col < c.rows[r].size(); ++col) {
                if (c.rows[r][col] == '.') continue;
                Bubble& b = logic->bubbleAt(static_cast<int>(r), static_cast<int>(col));
                b.enable("color_" + std::string(1, c.rows[r][col]), b.pos());
            }
        }
        // Two frames: the first only takes the frame loop's reference time.
        step();
        step();
        Tavolin::Core::Utils::Pcg32 angles(c.seed * 7919 + 17);
        for (int i = 0; i < c.playedShots && running(); ++i) fire(-80.0f + 0.1f * static_cast<float>(angles.nextInt(1601)));
    }

    ~Rig() override {
        channel_->removeEventListener(BubbleMessage::NOTIFY_BUBBLE_SNAPPED, handler<&Rig::onSnapped>(this));
        channel_->removeEventListener(BubbleMessage::NOTIFY_BUBBLE_BOUNCED, handler<&Rig::onBounced>(this));
        logic.reset();
    }

    void step() {
        if (sim_) {
            sim_->stepFrame();
        } else {
            test_->step(frame_);
        }
    }
    bool running() const { return logic->gameStatus() == GameLogic::GAME_STATUS_STARTED; }

    // Fires and steps until the shot is resolved; false if it never is.
    bool fire(float angle) {
        snapped = nullptr;
        bounces = 0;
        logic->shootingArmAngle(angle);
        logic->shoot();
        for (int i = 0; i < 3 * AimGuide::MAX_STEPS; ++i) {
            step();
            if (!running() || !logic->currentBubble()->moving()) return true;
        }
        return false;
    }

    void onSnapped(Event& e) {
        const EData* d = e.edata();
        if (!d || snapped) return;
        snapped = dynamic_cast<const Bubble*>(d->sender());
        if (auto slot = logic->slotOf(snapped)) snappedAt = *slot;
        const Value from = d->data()->Get("from");
        if (from.asPoint()) snappedFrom = *from.asPoint();
    }
    void onBounced(Event&) {
        if (!snapped) ++bounces;
    }

    std::unique_ptr<GameLogic> logic;
    const Bubble* snapped = nullptr;
    std::pair<int, int> snappedAt{-1, -1};
    Point snappedFrom;
    int bounces = 0;

private:
    double frame_;
    std::unique_ptr<SimChannel> sim_;
    std::unique_ptr<TestChannel> test_;
    GameChannel* channel_ = nullptr;
};

// Angles over the range a player aims in, off any round value, and the
// straight and steep ones.
std::vector<float> angleTable() {
    std::vector<float> a;
    constexpr int kCount = 240;
    for (int i = 0; i < kCount; ++i) a.push_back(-87.0f + 174.0f * (static_cast<float>(i) + 0.37f) / kCount);
    for (float x : {0.0f, -45.0f, 45.0f, 60.0f, -88.5f, 88.5f}) a.push_back(x);
    return a;
}

const std::vector<FieldCase>& fieldTable() {
    static const std::vector<FieldCase> cases = [] {
        std::vector<FieldCase> t;
        // Hand-made fields on level 1's constants.
        t.push_back({"empty: every shot meets the ceiling", 1, 1, 0, {}});
        t.push_back({"ceiling row, full", 1, 1, 0, {"1234123412"}});
        t.push_back({"ceiling row with gaps", 1, 1, 0, {"1.2..3.4.1"}});
        t.push_back({"hanging threads",
                     1,
                     1,
                     0,
                     {"1...2...3.", "1...2...3", "1...2...3.", "1...2...3", "1...2...3.", "1...2...3"}});
        t.push_back({"walls of bubbles for bank shots",
                     1,
                     1,
                     0,
                     {"11......22", "1......2", "11......22", "1......2", "11......22", "1......2", "11......22"}});
        t.push_back({"sparse scatter, shots squeeze between",
                     1,
                     1,
                     0,
                     {"1.........", "...3......", "......2...", "..4.......", "........1.", ".3........", "....2....."}});
        t.push_back({"deep field near the killing line",
                     1,
                     1,
                     0,
                     {"1234123412", "2341234123", "3412341234", "4123412341", "1234.23412", "2341.34123",
                      "34.2341234", "41.3412341", "1..41.3412", "2...2..41", "3.......4.", "4........",
                      "1........2", "........3"}});
        // Fields the rules deal: the start of several levels and seeds.
        for (int level : {1, 3, 6, 9, 12}) {
            for (std::uint64_t seed : {1u, 2u}) t.push_back({"dealt", level, seed, -1, {}});
        }
        // Mid-game fields: dealt, then played (one far enough for new rows).
        t.push_back({"played 6 shots", 3, 5, -1, {}, 6});
        t.push_back({"played 14 shots (new rows)", 6, 2, -1, {}, 14});
        t.push_back({"played 9 shots", 12, 9, -1, {}, 9});
        // Other frame lengths: a 60 Hz display, a 144 Hz display paced to
        // at most 80 steps a second (every other frame), and 20 frames a
        // second (steps capped at 1/30 s).
        t.push_back({"dealt, 60 Hz", 3, 4, -1, {}, 0, 1.0 / 60.0});
        t.push_back({"played 8 shots, 60 Hz", 6, 3, -1, {}, 8, 1.0 / 60.0});
        t.push_back({"dealt, 72 steps a second", 9, 6, -1, {}, 0, 1.0 / 72.0});
        t.push_back({"walls, 20 frames a second",
                     1,
                     1,
                     0,
                     {"11......22", "1......2", "11......22", "1......2", "11......22"},
                     0,
                     1.0 / 20.0});
        return t;
    }();
    return cases;
}

}  // namespace

TEST(AimGuide, TheGhostIsTheSlotTheRealShotSnapsInto) {
    const std::vector<float> angles = angleTable();
    int snaps = 0, misses = 0, withBounce = 0;
    for (const FieldCase& field : fieldTable()) {
        SCOPED_TRACE(std::string(field.name) + ", level " + std::to_string(field.level) + ", seed " +
                     std::to_string(field.seed));
        {
            const Rig probe(field);
            ASSERT_TRUE(probe.running()) << "the field's played shots ended the level";
        }
        for (float angle : angles) {
            SCOPED_TRACE("angle " + std::to_string(angle));
            Rig rig(field);
            AimPrediction p;
            AimGuide::predict(*rig.logic, angle, rig.logic->lastTickDelta(), p);
            ASSERT_NE(p.outcome, AimPrediction::Outcome::TooLong);
            ASSERT_TRUE(rig.fire(angle));

            if (p.outcome == AimPrediction::Outcome::Snaps) {
                ++snaps;
                ASSERT_NE(rig.snapped, nullptr) << "predicted slot " << p.row << "," << p.col << ", the shot missed";
                EXPECT_EQ(p.slot, rig.snapped);
                EXPECT_EQ(std::make_pair(p.row, p.col), rig.snappedAt);
                // The whole flight agrees, to the bit: where it stopped.
                const Point& end = p.points[static_cast<std::size_t>(p.numPoints - 1)];
                EXPECT_EQ(end.x(), rig.snappedFrom.x());
                EXPECT_EQ(end.y(), rig.snappedFrom.y());
            } else {
                ++misses;
                EXPECT_EQ(rig.snapped, nullptr) << "predicted a miss, the shot snapped into " << rig.snappedAt.first
                                                << "," << rig.snappedAt.second;
            }
            EXPECT_EQ(p.bounces, rig.bounces);
            if (p.bounces > 0) ++withBounce;
        }
    }
    // The table reaches what it is for: landings, bank shots and misses.
    EXPECT_GT(snaps, 1000);
    EXPECT_GT(withBounce, 1000);
    EXPECT_GT(misses, 0);
}

// The path: the launcher, then each wall contact on the wall's line, in
// order, alternating sides, then the end; every piece heads up the field.
TEST(AimGuide, ThePathRunsFromTheLauncherThroughEachBounceToTheEnd) {
    const FieldCase field{"ceiling row, full", 1, 1, 0, {"1234123412"}};
    const Rig rig(field);
    const float r = rig.logic->bubbleRadius();
    struct Case {
        float angle;
        int minBounces, maxBounces;
    };
    for (const Case c : {Case{0, 0, 0}, Case{-10, 0, 0}, Case{40, 1, 1}, Case{-40, 1, 1}, Case{70, 3, 5},
                         Case{-80, 6, 8}}) {
        SCOPED_TRACE(c.angle);
        AimPrediction p;
        AimGuide::predict(*rig.logic, c.angle, rig.logic->lastTickDelta(), p);
        ASSERT_EQ(p.outcome, AimPrediction::Outcome::Snaps);
        EXPECT_GE(p.bounces, c.minBounces);
        EXPECT_LE(p.bounces, c.maxBounces);
        ASSERT_EQ(p.numPoints, p.bounces + 2);
        EXPECT_EQ(p.points[0].x(), 0.5f);
        EXPECT_FLOAT_EQ(p.points[0].y(), 1.3846154f);
        EXPECT_EQ(p.row, 1) << "a full ceiling row: every shot lands in row 1";
        float side = c.angle > 0 ? 1 - r : r;
        for (int k = 1; k <= p.bounces; ++k) {
            const Point& q = p.points[static_cast<std::size_t>(k)];
            EXPECT_FLOAT_EQ(q.x(), side) << "bounce " << k;
            EXPECT_LT(q.y(), p.points[static_cast<std::size_t>(k - 1)].y());
            side = side == r ? 1 - r : r;
        }
        EXPECT_LT(p.points[static_cast<std::size_t>(p.numPoints - 1)].y(), p.points[static_cast<std::size_t>(p.numPoints - 2)].y());
    }
}

// Reading the logic changes nothing: no event, and a shot fired afterwards
// goes as it would have.
TEST(AimGuide, PredictingChangesNothingInTheRules) {
    const FieldCase field{"dealt", 6, 3, -1, {}};
    Rig rig(field);
    const Point rest = rig.logic->currentBubble()->pos();
    AimPrediction p;
    for (float angle = -80; angle <= 80; angle += 7.5f) AimGuide::predict(*rig.logic, angle, rig.logic->lastTickDelta(), p);
    EXPECT_TRUE(rig.logic->canShoot());
    EXPECT_TRUE(rig.logic->currentBubble()->pos().equals(rest));
    EXPECT_EQ(rig.logic->numMissed(), 0);
    AimGuide::predict(*rig.logic, 12.5f, rig.logic->lastTickDelta(), p);
    ASSERT_TRUE(rig.fire(12.5f));
    ASSERT_EQ(p.outcome, AimPrediction::Outcome::Snaps);
    EXPECT_EQ(p.slot, rig.snapped);
}

TEST(AimGuide, MovementStepIsTheTicksStep) {
    EXPECT_EQ(AimGuide::movementStep(1.0f / 60.0f), 1.0f / 60.0f);
    EXPECT_EQ(AimGuide::movementStep(0.1f), 1.0f / Bubble::MIN_TICK_FRAMERATE);
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) EXPECT_EQ(AimGuide::movementStep(bad), 1.0f / 80.0f) << bad;
}

// A flight all but level takes more steps than a prediction may: it says so
// instead of guessing, and its path still starts at the launcher.
TEST(AimGuide, AFlightTooLongForOnePredictionIsReportedAsSuch) {
    const FieldCase field{"empty", 1, 1, 0, {}};
    const Rig rig(field);
    AimPrediction p;
    AimGuide::predict(*rig.logic, 89.99f, rig.logic->lastTickDelta(), p);
    EXPECT_EQ(p.outcome, AimPrediction::Outcome::TooLong);
    EXPECT_EQ(p.slot, nullptr);
    EXPECT_EQ(p.steps, AimGuide::MAX_STEPS);
    EXPECT_EQ(p.numPoints, AimPrediction::MAX_POINTS);
    EXPECT_GT(p.bounces, AimPrediction::MAX_POINTS);
    EXPECT_EQ(p.points[0].x(), 0.5f);
}
