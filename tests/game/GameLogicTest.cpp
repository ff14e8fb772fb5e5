/*
 * Plays the rules of the field headless, from geometry and start to bursts, misses, new rows and
 * the end of a level. A typical test starts the logic, lays out rows of text, puts a chosen colour
 * on the launcher, fires, and then reads the field and the event log. Time moves only when the
 * channel is stepped, so a shot takes the same course on every run. Tests that need other
 * constants change them first and then build a new GameLogic on them, giving the channel the new
 * pointer and the launcher its position again before start.
 */
#include "game/GameLogic.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/Log.hpp"
#include "game/GameMessage.hpp"
#include "tests/game/GameFixture.hpp"

using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::Point;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {

// Collects the rules' diagnostics (they are written only with the debug switch on).
struct TraceLog {
    // The sink's callback writes into lines, so lines must be declared before sink: it is then
    // built earlier and destroyed later than the callback that uses it.
    TraceLog() : sink([this](LogLevel, std::string_view t) { lines.emplace_back(t); }) {
        previous = Log::debugSwitch();
        Log::setDebugSwitch(true);
    }
    // The switch is global. Left on, it would fail the last test, which asserts that it is off.
    ~TraceLog() { Log::setDebugSwitch(previous); }
    // Matches a whole line exactly, not a part of it.
    bool has(std::string_view line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
    ScopedLogSink sink;
    bool previous;
};

// Rows 0..rows-1 filled so that no two neighbours share a colour (the
// triangular lattice takes three colours): shots of a fourth colour never
// burst anything.
std::vector<std::string> threeColouredRows(int rows) {
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < 10; ++c) {
            // Odd rows are shifted right by half a slot; this turns the column into a slanted
            // coordinate in which every lattice neighbour changes q - r by 1 or 2 modulo 3, never
            // by 0. Row 0 reads 1231231231 and row 1 reads 3123123123.
            const int q = c - (r - (r & 1)) / 2;
            // The remainder of a negative number is negative in C++, hence the added 3: in row 1,
            // column 0, q - r is -1, which becomes 2 and gives '3'.
            line += static_cast<char>('1' + ((q - r) % 3 + 3) % 3);
        }
        out.push_back(line);
    }
    return out;
}

// Only for events whose data is an EData; bubble_enabled, for one, carries the bubble itself.
int payloadInt(const RecordedEvent& e, const char* key) { return e.data.asEData()->data()->Get(key).asInt(); }

}  // namespace

TEST(GameLogic, GeometryOfTheField) {
    GameFixture f;
    f.logic->start();
    const GameLogic& g = *f.logic;
    EXPECT_NEAR(g.bubbleDiameterPlusSpacing(), 0.97 / 10.5, 1e-7);
    EXPECT_NEAR(g.bubbleRadius(), 0.041991, 1e-6);
    EXPECT_NEAR(g.bubbleSpacing(), g.bubbleDiameterPlusSpacing() - g.bubbleDiameter(), 1e-9);
    struct Case {
        int row, col;
        double x, y;
    };
    // The width 1 less a margin of 0.015 on each side leaves 0.97, shared by ten slots and the
    // half slot by which odd rows are indented. Rows lie 0.866 of a slot width apart.
    const double d = 0.97 / 10.5;
    for (const Case& c : {Case{0, 0, 0.0611905, 0.0611905}, Case{1, 9, 1 - 0.015 - d / 2, 0.015 + d / 2 + 0.866 * d},
                          Case{2, 3, 0.015 + 3.5 * d, 0.015 + d / 2 + 2 * 0.866 * d}}) {
        const Point p = g.bubbleAt(c.row, c.col).pos();
        EXPECT_NEAR(p.x(), c.x, 1e-6) << c.row << "," << c.col;
        EXPECT_NEAR(p.y(), c.y, 1e-6) << c.row << "," << c.col;
    }
    EXPECT_FALSE(g.rowIndented(0));
    EXPECT_TRUE(g.rowIndented(1));
    // Valid rows are 0 to 15 and valid columns 0 to 9; anything else throws instead of returning a
    // bubble.
    EXPECT_THROW(g.bubbleAt(16, 0), std::out_of_range);
    EXPECT_THROW(g.bubbleAt(0, -1), std::out_of_range);
    EXPECT_THROW(g.bubbleAt(0, 10), std::out_of_range);
}

TEST(GameLogic, NeighboursInTheirFixedOrder) {
    GameFixture f;
    f.logic->start();
    using Slots = std::vector<std::pair<int, int>>;
    struct Case {
        int row, col;
        Slots expected;
    };
    // The order is left, right, upper left, upper right, lower left, lower right, with slots off
    // the field left out. An even row touches columns c - 1 and c of the rows beside it, an odd
    // row c and c + 1. Bursts are discovered in this order, so changing it changes burst indices
    // as well.
    const std::vector<Case> cases = {
        {0, 0, {{0, 1}, {1, 0}}},
        {1, 0, {{1, 1}, {0, 0}, {0, 1}, {2, 0}, {2, 1}}},
        {2, 5, {{2, 4}, {2, 6}, {1, 4}, {1, 5}, {3, 4}, {3, 5}}},
        {1, 9, {{1, 8}, {0, 9}, {2, 9}}},
        {15, 3, {{15, 2}, {15, 4}, {14, 3}, {14, 4}}},
    };
    for (const Case& c : cases) {
        Slots got;
        for (const Bubble* n : f.logic->bubbleAt(c.row, c.col).neighbors()) got.push_back(*f.logic->slotOf(n));
        EXPECT_EQ(got, c.expected) << "slot " << c.row << "," << c.col;
    }
}

TEST(GameLogic, StartFillsTheStartRowsAndLoadsTheLauncher) {
    TestChannel ch(5);
    // Built without the fixture, which would force the number of start rows to 0; here the level's
    // own constants fill five rows.
    GameLogic logic(ch, LevelConstants::build(1), 120, 1);
    ch.logic = &logic;
    logic.shootingArmPos(Point(0.5f, 1.3846154f));
    logic.start();
    EXPECT_EQ(ch.framerate, 80);
    const auto enabled = ch.named("bubble_enabled");
    ASSERT_EQ(enabled.size(), 51u);  // 50 slots row by row, then the shot bubble
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(enabled[static_cast<std::size_t>(i)].row, i / 10);
        EXPECT_EQ(enabled[static_cast<std::size_t>(i)].col, i % 10);
    }
    EXPECT_EQ(enabled[50].data.asObject<Bubble>(), logic.currentBubble());
    int total = 0;
    // The launcher's bubble is not counted: 51 bubbles were enabled but the counts add up to 50.
    for (const auto& t : logic.bubbleTypes()) total += logic.bubbleCount(t);
    EXPECT_EQ(total, 50);
    // Both the loaded and the upcoming colour must occur on the field, so the player is not handed
    // one without a partner.
    EXPECT_GT(logic.bubbleCount(logic.currentBubbleType()), 0);
    EXPECT_GT(logic.bubbleCount(logic.upcomingBubbleType()), 0);
    const auto upcoming = ch.named("upcoming_bubbles_updated");
    ASSERT_EQ(upcoming.size(), 1u);
    EXPECT_EQ(payloadInt(upcoming[0], "left"), 6);
    EXPECT_EQ(logic.score(), 120);
    EXPECT_TRUE(logic.currentBubble()->pos().equals(Point(0.5f, 1.3846154f)));
}

TEST(GameLogic, AShotWithNothingInItsWaySnapsUnderTheCeiling) {
    GameFixture f;
    f.logic->start();
    f.layout({"1........."});
    f.load("color_2");
    f.fire(0);  // straight up from x 0.5: the line crosses the ceiling nearest to slot (0, 5)
    // Slot (0, 5) is centred at x = 0.015 + 5.5 * 0.0924 = 0.523 and slot (0, 4) at 0.431, so 0.5
    // is nearer to the former.
    EXPECT_EQ(f.at(0, 5), "color_2");
    EXPECT_EQ(f.logic->numMissed(), 1);
    const auto missed = f.channel.named("shot_Missed");
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_EQ(payloadInt(missed[0], "_numMissed"), 1);
    EXPECT_EQ(payloadInt(f.channel.named("upcoming_bubbles_updated").back(), "left"), 5);
}

TEST(GameLogic, AHitSnapsIntoTheFreeNeighbourNearestTheContact) {
    GameFixture f;
    f.logic->start();
    f.layout({".....1...."});
    // Slightly right of the target's centre at 0.523, so the contact is on its lower right. Of the
    // two slots below it, (1, 5) at x = 0.569 is then nearer than (1, 4) at 0.477. The launcher
    // has to be moved before load(), which places the bubble at its position.
    f.logic->shootingArmPos(Point(0.54f, 1.3846154f));
    f.load("color_2");
    f.fire(0);
    EXPECT_EQ(f.at(1, 5), "color_2");
    const auto snapped = f.channel.named("bubble_snapped");
    ASSERT_EQ(snapped.size(), 1u);
    EXPECT_EQ(snapped[0].row, 1);
    const auto& to = *snapped[0].data.asEData()->data()->Get("to").asPoint();
    EXPECT_TRUE(to.equals(f.logic->calcBubblePos(5, 1)));
    // Its neighbours were pushed along the flight.
    EXPECT_FALSE(f.channel.named("bubble_touched").empty());
}

TEST(GameLogic, ABurstDropsWhatHungFromItAndScoresEveryBubble) {
    GameFixture f;
    f.logic->start();
    // The shot fills the gap at (0, 5) and joins the two bubbles beside it. In the rows below, (1,
    // 3) hangs only from (0, 4), (1, 6) only from (0, 6), and (2, 3) from (1, 3), so all three
    // lose their hold. The bubble at (0, 0) stays on the ceiling and keeps the level from being
    // won.
    f.layout({"1...2.2...", "...3..3...", "...3......"});
    f.logic->shootingArmPos(Point(f.logic->calcBubblePos(5, 0).x(), 1.3846154f));
    f.load("color_2");
    f.channel.events.clear();
    f.fire(0);

    std::vector<std::pair<int, int>> bursts, drops;
    std::vector<int> indices;
    for (const auto& e : f.channel.events) {
        if (e.name == "bubble_bursted") bursts.emplace_back(e.row, e.col);
        if (e.name == "bubble_dropped") drops.emplace_back(e.row, e.col);
        if (e.name == "bubble_bursted" || e.name == "bubble_dropped") indices.push_back(payloadInt(e, "burstIndex"));
    }
    // The landed bubble comes first, then its left and its right neighbour.
    EXPECT_EQ(bursts, (std::vector<std::pair<int, int>>{{0, 5}, {0, 4}, {0, 6}}));
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{1, 3}, {1, 6}, {2, 3}}));
    // Dropped bubbles continue the numbering of the burst ones, so they earn the higher points of
    // the later indices.
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One colour of four is left: ratio 0.25 on 4, 4, 4, 8, 12, 16.
    const auto score = f.channel.named("score_update");
    ASSERT_EQ(score.size(), 1u);
    EXPECT_EQ(payloadInt(score[0], "oldScore"), 0);
    EXPECT_EQ(payloadInt(score[0], "newScore"), 1 + 1 + 1 + 2 + 3 + 4);
    EXPECT_EQ(payloadInt(score[0], "numBursted"), 6);
    EXPECT_EQ(f.logic->score(), 12);
    EXPECT_EQ(f.logic->numMissed(), 0);
    EXPECT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_STARTED);
    EXPECT_EQ(f.logic->bubbleCount("color_3"), 0);
    EXPECT_EQ(f.logic->bubbleCount("color_1"), 1);
}

TEST(GameLogic, ClearingTheFieldWinsWithoutANewBubble) {
    TraceLog trace;
    GameFixture f;
    f.logic->start();
    // The bubble at (1, 3) hangs only from (0, 4), so one burst empties the field.
    f.layout({"....2.2...", "...3......"});
    f.logic->shootingArmPos(Point(f.logic->calcBubblePos(5, 0).x(), 1.3846154f));
    f.load("color_2");
    f.channel.events.clear();
    f.fire(0);
    EXPECT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_WON);
    EXPECT_TRUE(trace.has("All bubbles cleared!"));
    const auto& ev = f.channel.events;
    ASSERT_GE(ev.size(), 3u);
    // The shot bubble bursts with index 0, then the level is over.
    EXPECT_EQ(ev[ev.size() - 3].name, "bubble_bursted");
    // The sender is the launcher's own bubble object, not the slot where the shot landed; the
    // slots have burst before it.
    EXPECT_EQ(ev[ev.size() - 3].data.asEData()->sender(), f.logic->currentBubble());
    EXPECT_EQ(payloadInt(ev[ev.size() - 3], "burstIndex"), 0);
    EXPECT_EQ(ev[ev.size() - 2].name, "bubble_disenabled");
    EXPECT_EQ(ev.back().name, "game_over");
    EXPECT_TRUE(ev.back().data.asEData()->data()->Get("won").asBool());
    EXPECT_EQ(payloadInt(ev.back(), "score"), f.logic->score());
    // A won level must end without drawing another colour, since none is left on the field to draw
    // from.
    EXPECT_TRUE(f.channel.named("upcoming_bubbles_updated").empty());
    // The game is over: no more shots.
    f.logic->shoot();
    EXPECT_FALSE(f.logic->currentBubble()->moving());
}

TEST(GameLogic, PointsFollowColoursLeftAndTheLevel) {
    struct Case {
        std::string colours;  // one bubble per colour on the field
        int level;
        std::vector<int> expected;  // getBubbleBurstPoints(0, 1, 2, ...)
    };
    const std::vector<Case> cases = {
        {"12345", 3, {12, 12, 12}},       // 3 * ceil(1 * 4 * 3) = 36
        {"123", 3, {8, 8, 8}},            // 3 * ceil(0.6 * 4 * 3) = 24
        {"1234", 1, {4, 4, 4, 8, 12}},
        {"", 1, {1, 1, 1, 1, 2}},         // nothing on the field: ratio 0.1
    };
    for (const Case& c : cases) {
        GameFixture f(c.level);
        f.logic->start();
        f.layout({c.colours});
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Each value is the base points times the ratio, rounded up. For the empty field,
            // index 3 gives 0.1 * 8 = 0.8, so 1, and index 4 gives 0.1 * 12 = 1.2, so 2.
            EXPECT_EQ(f.logic->getBubbleBurstPoints(static_cast<int>(i)), c.expected[i])
                << c.colours << " level " << c.level << " index " << i;
        }
    }
    GameFixture f;
    f.logic->start();
    f.layout({"1234"});
    EXPECT_EQ(f.logic->getBubbleBurstPoints(12), 50);
    EXPECT_EQ(f.logic->getBubbleBurstPoints(40), 50);  // past the table: its last entry
}

TEST(GameLogic, MissesBringNewRowsSooner) {
    // Shots of colours that match nothing, spread across the field.
    GameFixture f(1, 1, 3);
    f.logic->start();
    // Spread over the width so that the landed shots do not pile up in one column and reach the
    // losing row before all shots are fired.
    const float xs[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.2f, 0.4f, 0.6f, 0.8f};
    std::vector<int> thresholdsAfterRows;
    std::vector<int> expected = {5, 4, 3, 2, 1};
    // The first threshold is 6 and each new row lowers it by one, so six rows take 6 + 5 + 4 + 3 +
    // 2 + 1 = 21 misses.
    for (int shot = 0; shot < 21; ++shot) {
        const std::size_t rowsBefore = f.channel.named("new_row").size();
        f.logic->shootingArmPos(Point(xs[shot % 9], 1.3846154f));
        // A different name for each shot, so that landed shots cannot match one another either.
        f.load("unmatched_" + std::to_string(shot));
        f.fire(0);
        ASSERT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_STARTED) << "shot " << shot;
        if (f.channel.named("new_row").size() > rowsBefore) {
            thresholdsAfterRows.push_back(f.logic->missesUntilNewRow());
            EXPECT_EQ(f.logic->numMissed(), 0);
        }
    }
    // After the threshold of 1 it is reset from the colours on the field.
    const int t = f.logic->GetTypesOnField();
    expected.push_back(t <= 3 ? 2 : t);
    EXPECT_EQ(thresholdsAfterRows, expected);
    EXPECT_EQ(f.channel.named("shot_Missed").size(), 21u);
    EXPECT_EQ(f.channel.moveStops, 6);
}

TEST(GameLogic, RowsArrivingAtOnceFollowColoursAndMode) {
    struct Case {
        int mode;
        std::string colours;
        int rows;
    };
    // In this table the rows are 4 + mode - colours: mode 2 with three colours brings 3. A single
    // colour is the exception, with 1 row in mode 3 where the sum would give 6.
    const std::vector<Case> cases = {{1, "1234", 1}, {1, "12", 3},   {2, "12", 4},    {3, "12", 5},
                                     {2, "123", 3},  {3, "123", 4},  {2, "1234", 2},  {3, "1234", 3},
                                     {2, "12345", 1}, {3, "12345", 2}, {3, "123456", 1}, {3, "1", 1}};
    for (const Case& c : cases) {
        GameFixture f(12);
        f.constants->Add("missesUntilNewRow", 1);
        f.constants->Add("buubbleaddmode", c.mode);
        f.logic = std::make_unique<GameLogic>(f.channel, f.constants, 0, 12);
        // The assignment above destroyed the old logic. The channel looks up slots through this
        // pointer at each event, so it has to be replaced before the next one.
        f.channel.logic = f.logic.get();
        // Under slot (0, 9), centred at x = 0.893, away from the colours laid out from the left.
        f.logic->shootingArmPos(Point(0.89f, 1.3846154f));
        f.logic->start();
        f.layout({c.colours});
        f.load("unmatched");
        f.channel.events.clear();
        f.fire(0);
        int newInRowZero = 0;
        // Arriving rows enter one at a time through row 0, so each adds ten enable events there,
        // however many rows come: mode 1 with two colours gives 1 + 30. They still share a single
        // new_row event.
        for (const auto& e : f.channel.named("bubble_enabled")) newInRowZero += e.row == 0 ? 1 : 0;
        EXPECT_EQ(newInRowZero, 1 + c.rows * 10) << "mode " << c.mode << " colours " << c.colours;  // + the snap
        EXPECT_EQ(f.channel.named("new_row").size(), 1u);
    }
}

TEST(GameLogic, NewRowsUseOnlyColoursOnTheField) {
    GameFixture f(5);
    f.constants->Add("missesUntilNewRow", 1);
    f.logic = std::make_unique<GameLogic>(f.channel, f.constants, 0, 5);
    f.channel.logic = f.logic.get();
    f.logic->shootingArmPos(Point(0.89f, 1.3846154f));
    f.logic->start();
    f.layout({"3.3.3"});
    f.load("unmatched");
    f.fire(0);
    // The shot has landed on the field too, but its made-up colour is not drawn for the new row.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(f.at(0, c), "color_3");
    EXPECT_EQ(f.logic->currentBubbleType(), "color_3");
    EXPECT_EQ(f.logic->upcomingBubbleType(), "color_3");
}

TEST(GameLogic, LandingInTheLastRowLosesBeforeCountingAMiss) {
    TraceLog trace;
    GameFixture f;
    f.logic->start();
    // Rows 0 to 14 are full and the fourth colour matches nothing, so only row 15, the losing one,
    // is left to land in.
    f.layout(threeColouredRows(15));
    f.load("color_4");
    f.channel.events.clear();
    f.fire(0);
    EXPECT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_LOST);
    EXPECT_TRUE(trace.has("Snapped bubble to last row (killing line)!"));
    EXPECT_TRUE(f.channel.named("shot_Missed").empty());
    EXPECT_TRUE(f.channel.named("bubble_bursted").empty());
    const auto over = f.channel.named("game_over");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_FALSE(over[0].data.asEData()->data()->Get("won").asBool());
    // Unlike a win, a loss does not burst the launcher's bubble.
    EXPECT_TRUE(f.logic->currentBubble()->enabled());  // left as it is
}

TEST(GameLogic, RowsPushedIntoTheLastRowLoseWithoutANewRowEvent) {
    GameFixture f;
    f.constants->Add("missesUntilNewRow", 1);
    f.logic = std::make_unique<GameLogic>(f.channel, f.constants, 0, 1);
    f.channel.logic = f.logic.get();
    f.logic->shootingArmPos(Point(0.5f, 1.3846154f));
    f.logic->start();
    f.layout(threeColouredRows(14));
    f.load("color_4");
    f.fire(0);  // lands in row 14, a miss; the new row pushes it into row 15
    EXPECT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_LOST);
    EXPECT_EQ(f.channel.named("shot_Missed").size(), 1u);
    // The miss is counted first and then the rows move; when that ends the level, game_over is
    // sent and new_row is not.
    EXPECT_TRUE(f.channel.named("new_row").empty());
    EXPECT_EQ(f.channel.named("game_over").size(), 1u);
}

TEST(GameLogic, AShotPastAFullCeilingIsResolvedByTheMissRule) {
    TraceLog trace;
    GameFixture f;
    f.logic->start();
    f.layout({"1212121212"});
    // Along the right wall, clear of the ceiling row's last bubble.
    f.logic->shootingArmPos(Point(0.955f, 1.3846154f));
    f.load("color_3");
    f.fire(0);
    EXPECT_TRUE(trace.has("Bubble collision failed (miss). Fetching new bubble..."));
    // A shot that finds no slot is not a counted miss: the launcher simply gets its next bubble
    // and the level goes on.
    EXPECT_TRUE(f.channel.named("shot_Missed").empty());
    EXPECT_EQ(f.logic->gameStatus(), GameLogic::GAME_STATUS_STARTED);
    EXPECT_FALSE(f.logic->currentBubble()->moving());
}

TEST(GameLogic, FrameStepsFollowTheEngineClock) {
    GameFixture f;
    f.logic->start();
    f.layout({"1"});
    f.logic->shootingArmPos(Point(0.5f, 1.3846154f));
    f.load("color_2");
    f.logic->shootingArmAngle(0);
    f.logic->shoot();
    f.logic->shoot();  // already flying: ignored
    const float y0 = f.logic->currentBubble()->pos().y();
    f.channel.step();  // the first step only starts the clock
    EXPECT_FLOAT_EQ(f.logic->currentBubble()->pos().y(), y0);
    // Speed 1.5 over 0.02 s is 0.03 upwards; the capped step further down is 1.5 / 30 = 0.05.
    f.channel.step(0.02);
    EXPECT_NEAR(f.logic->currentBubble()->pos().y(), y0 - 0.03f, 1e-5);
    f.channel.step(0.5);  // a long hitch moves only 1/30 s worth
    EXPECT_NEAR(f.logic->currentBubble()->pos().y(), y0 - 0.03f - 0.05f, 1e-5);

    // Disposing takes the frame handler and the channel's handlers away, so the step at the end
    // reaches nobody.
    f.logic->Dispose();
    f.logic->Dispose();  // idempotent
    EXPECT_FALSE(f.logic->running());
    EXPECT_TRUE(f.channel.frame.empty());
    EXPECT_TRUE(f.channel.empty());  // its handlers are gone from the channel
    f.channel.step();
}

TEST(GameLogic, UnknownConstantsAreTraced) {
    TraceLog trace;
    GameFixture f;
    // An unknown key yields an empty value and a trace line, not an exception.
    EXPECT_TRUE(f.logic->constants("noSuchKey").isEmpty());
    EXPECT_TRUE(trace.has("Error in game! Tried to retrieve unknown field in game constants! key=noSuchKey"));
    EXPECT_EQ(f.logic->constants("numMaxRows").asInt(), 16);
}

TEST(GameLogic, DiagnosticsStayQuietWithTheDebugSwitchOff) {
    std::vector<std::string> lines;
    // Uses its own sink because TraceLog would turn the debug switch on, and this test needs it
    // off.
    ScopedLogSink sink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    ASSERT_FALSE(Log::debugSwitch());
    GameFixture f;
    f.logic->constants("noSuchKey");
    EXPECT_TRUE(lines.empty());
}
