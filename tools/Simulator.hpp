#pragma once
// The rules played headless on a fixed frame step (80 frame events per
// second of game time) with a seeded random source: the same options give
// the same game, event for event.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The largest first level and carried-in score the command line takes. The
// rules count points in int (a level's points per bubble grow with its
// number), so these keep a run's own arithmetic well inside it; the rules
// themselves stop the score at the int limit should a long run get there.
inline constexpr int kSimMaxLevel = 1'000'000;
inline constexpr int kSimMaxScore = 1'000'000'000;

struct SimOptions {
    std::uint64_t seed = 1;
    int level = 1;
    int score = 0;
    int levels = 1;
    std::optional<float> armY;      // launcher y in field units
    std::vector<float> shots;       // angles in degrees
    bool bot = false;
    bool trace = false;
    bool debug = false;             // rule diagnostics on stderr
    std::int64_t maxFrames = 2'000'000;
};

struct SimSummary {
    std::uint64_t seed = 0;
    int level = 0;
    std::string status = "running";  // "won" | "lost" | "running"
    int score = 0;
    int shots = 0;
    int misses = 0;
    int newRowEvents = 0;
    int levelsWon = 0;
    std::int64_t frames = 0;

    std::string json() const;
};

// Runs the levels; writes the trace lines to trace when options.trace is set.
SimSummary runSimulation(const SimOptions& options, std::ostream* trace);

enum class ParseResult { Run, Help, Error };
// Reads the command line. On Error, error holds one line naming the argument.
ParseResult parseSimArgs(int argc, const char* const* argv, SimOptions& options, std::string& error);
const char* simUsage();
