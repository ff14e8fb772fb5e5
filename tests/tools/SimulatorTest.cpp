/*
 * Drives the game simulator from command-line words to final numbers. Most tests turn arguments
 * into options with parse, hand them to runSimulation and compare the returned summary, its JSON
 * text or the trace written to a stream. Some games follow a list of shots and others are played
 * by the built-in player; both must repeat exactly for equal options. The parser is also given
 * malformed and extreme values, because whatever it accepts has to be playable within the int
 * range.
 */
#include "tools/Simulator.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// getline drops the newline and adds no empty entry after a final one, so "a\nb\n" gives two lines
// and empty text gives none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The parser expects an argv, so a program name goes in front first. A wrong result fails the test
// but does not stop it: the options come back as far as they were filled.
SimOptions parse(std::vector<const char*> args, ParseResult expect = ParseResult::Run) {
    args.insert(args.begin(), "bubbles-sim");
    SimOptions o;
    std::string error;
    EXPECT_EQ(parseSimArgs(static_cast<int>(args.size()), args.data(), o, error), expect) << error;
    return o;
}

}  // namespace

TEST(Simulator, TraceOfOneShotShowsTheSetUpAndTheLanding) {
    // The value is a list of shots, not a count: "0" is one shot with the value 0, which is why
    // the summary reports one shot.
    SimOptions o = parse({"--trace", "--shots", "0"});
    std::ostringstream trace;
    const SimSummary s = runSimulation(o, &trace);
    const auto ls = lines(trace.str());
    // Fatal on purpose: the checks below index up to ls[51], that is 50 set-up lines, the shot and
    // the upcoming list.
    ASSERT_GE(ls.size(), 52u);
    for (int i = 0; i < 50; ++i) {
        const std::string slot = "\"bubble\":{\"row\":" + std::to_string(i / 10) + ",\"col\":" + std::to_string(i % 10) + "}";
        EXPECT_NE(ls[static_cast<std::size_t>(i)].find("\"e\":\"bubble_enabled\""), std::string::npos) << ls[i];
        EXPECT_NE(ls[static_cast<std::size_t>(i)].find(slot), std::string::npos) << ls[i];
        // rfind with position 0 can match at the start alone, so this is a "starts with" test.
        EXPECT_EQ(ls[static_cast<std::size_t>(i)].rfind("{\"t\":0,", 0), 0u);
    }
    EXPECT_NE(ls[0].find("\"pos\":[0.06119048,0.06119048],\"enabled\":true,\"data\":null"), std::string::npos);
    EXPECT_NE(ls[50].find("\"bubble\":\"shot\""), std::string::npos);
    EXPECT_NE(ls[51].find("\"e\":\"upcoming_bubbles_updated\",\"bubble\":null,\"type\":null,\"pos\":null,"
                          "\"enabled\":null,\"data\":{\"upcoming\":"),
              std::string::npos);
    EXPECT_NE(trace.str().find("\"e\":\"bubble_snapped\""), std::string::npos);
    EXPECT_EQ(s.shots, 1);
    EXPECT_EQ(s.status, "running");  // the list ran out with the level still on
    EXPECT_GT(s.frames, 0);
    EXPECT_EQ(s.json().rfind("{\"seed\":1,\"level\":1,\"status\":\"running\",\"score\":", 0), 0u);
}

TEST(Simulator, SameOptionsSameGame) {
    SimOptions o = parse({"--seed", "7", "--shots", "-30,20,5,-10,45,0,-60,10", "--trace"});
    std::ostringstream a, b;
    const SimSummary sa = runSimulation(o, &a);
    const SimSummary sb = runSimulation(o, &b);
    EXPECT_EQ(sa.json(), sb.json());
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(sa.shots, 8);
    // Without a differing seed, the equalities above would also hold for a simulator that ignored
    // its seed.
    o.seed = 8;
    std::ostringstream c;
    runSimulation(o, &c);
    EXPECT_NE(a.str(), c.str());
}

TEST(Simulator, TheBotClearsLevelOneInMostSeedsAndCarriesTheScore) {
    int won = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SimOptions o;
        o.seed = seed;
        o.bot = true;
        const SimSummary s = runSimulation(o, nullptr);
        if (s.status == "won") {
            ++won;
            EXPECT_GT(s.score, 0);
        }
    }
    // Leaves room for two lost games in eight, so this does not depend on one particular seed.
    EXPECT_GE(won, 6);

    SimOptions series = parse({"--bot", "--levels", "2", "--score", "1000", "--seed", "2"});
    const SimSummary s = runSimulation(series, nullptr);
    EXPECT_GT(s.score, 1000);
    if (s.status == "won") {
        EXPECT_EQ(s.levelsWon, 2);
    }
    // The level stays at the last one played. Both won gives 2, not 3; lost in the first gives 1 +
    // 0; lost in the second gives 1 + 1.
    EXPECT_EQ(s.level, s.status == "won" ? 2 : 1 + s.levelsWon);
}

// Whole games of the built-in player, pinned: its aim is part of what the
// same options reproduce, so a change to how it searches must not change
// where it shoots.
TEST(Simulator, TheBotPlaysThePinnedGames) {
    struct Game {
        std::vector<const char*> args;
        const char* summary;
    };
    const Game games[] = {
        {{"--bot", "--seed", "1", "--levels", "3"},
         R"({"seed":1,"level":3,"status":"won","score":9555,"shots":122,"misses":41,"newRowEvents":10,"levelsWon":3,"frames":7706})"},
        {{"--bot", "--seed", "2", "--level", "12"},
         R"({"seed":2,"level":12,"status":"won","score":52103,"shots":253,"misses":112,"newRowEvents":24,"levelsWon":1,"frames":12486})"},
        {{"--bot", "--seed", "8", "--level", "25"},
         R"({"seed":8,"level":25,"status":"lost","score":32400,"shots":146,"misses":72,"newRowEvents":15,"levelsWon":0,"frames":3880})"},
    };
    // The whole JSON text is compared, so one more miss or one frame less fails as surely as
    // another score.
    for (const Game& g : games) EXPECT_EQ(runSimulation(parse(g.args), nullptr).json(), g.summary);
}

TEST(Simulator, CommandLine) {
    const SimOptions o = parse({"--seed", "9", "--level", "4", "--score", "50", "--levels", "3", "--arm-y", "1.2",
                                "--shots", "1.5,-2", "--max-frames", "100"});
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.level, 4);
    EXPECT_EQ(o.score, 50);
    EXPECT_EQ(o.levels, 3);
    EXPECT_FLOAT_EQ(*o.armY, 1.2f);
    EXPECT_EQ(o.shots, (std::vector<float>{1.5f, -2.0f}));
    parse({"--help"}, ParseResult::Help);

    struct Bad {
        std::vector<const char*> args;
        // The option the message must name. It need not be the first one given: with "--level
        // 999999 --levels 3" the series would reach level 1000001, and "--levels" is blamed.
        const char* named;
    };
    const std::vector<Bad> bad = {
        {{"--seed", "x"}, "--seed"},         {{"--seed"}, "--seed"},
        {{"--level", "0"}, "--level"},       {{"--levels", "-1"}, "--levels"},
        {{"--score", "1e3"}, "--score"},     {{"--arm-y", "nan"}, "--arm-y"},
        {{"--shots", "10,,20"}, "--shots"},  {{"--shots", "90"}, "--shots"},
        {{"--shots", "abc"}, "--shots"},     {{"--frobnicate"}, "--frobnicate"},
        {{"--bot", "--shots", "1"}, "--shots"},
        // Beyond what the rules' int arithmetic can carry.
        {{"--score", "2147483647", "--bot"}, "--score"},
        {{"--score", "1000000001"}, "--score"},
        {{"--level", "30000000"}, "--level"},
        {{"--level", "2147483648"}, "--level"},
        {{"--level", "999999", "--levels", "3"}, "--levels"},
    };
    // Calls the parser directly because the error text is needed here, and parse keeps that to
    // itself.
    for (const Bad& b : bad) {
        std::vector<const char*> args = b.args;
        args.insert(args.begin(), "bubbles-sim");
        SimOptions ignored;
        std::string error;
        EXPECT_EQ(parseSimArgs(static_cast<int>(args.size()), args.data(), ignored, error), ParseResult::Error)
            << b.named;
        EXPECT_NE(error.find(b.named), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Simulator, TheLargestAcceptedNumbersPlayToTheEndWithoutOverflow) {
    // A level's points per bubble grow with its number: at the largest level
    // a few bursts carry the largest score past the int range, where the
    // rules stop it at the limit (the sanitizers catch any overflow).
    const SimSummary s = runSimulation(parse({"--bot", "--level", "1000000", "--score", "1000000000"}),
                                       nullptr);
    EXPECT_GT(s.shots, 0);
    // From 1000000000 the player has to gain at least 1147483647 more points to get here, so the
    // limit is really reached.
    EXPECT_EQ(s.score, INT_MAX);
}

TEST(Simulator, FrameCapStopsARunningLevel) {
    SimOptions o = parse({"--shots", "0,0,0", "--max-frames", "10"});
    const SimSummary s = runSimulation(o, nullptr);
    // Three shots need more than ten frames, so the cap ends the run. The level is neither won nor
    // lost by that and still counts as running.
    EXPECT_EQ(s.frames, 10);
    EXPECT_EQ(s.status, "running");
}
