/*
 * Turns a command line into SimOptions, plays levels with the game's own rules and sums the run up
 * as one JSON line. parseSimArgs checks the ranges, and runSimulation takes the options as given.
 * One SimChannel lasts the whole run, so its random source and frame counter carry over from level
 * to level, while each level gets a fresh GameLogic. Misses and new rows are counted from the
 * events passing through the channel's observer, not asked of the rules.
 */
#include "tools/Simulator.hpp"

#include <charconv>
#include <cmath>
#include <memory>
#include <string_view>

#include "core/Hash.hpp"
#include "core/Log.hpp"
#include "game/EventTrace.hpp"
#include "game/GameLayout.hpp"
#include "game/GameLogic.hpp"
#include "game/GameMessage.hpp"
#include "game/LevelConstants.hpp"
#include "game/SimBot.hpp"
#include "tools/SimChannel.hpp"

using Tavolin::Core::Events::hashName;
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Point;

// status goes in unescaped, which holds because runSimulation stores only plain words in it. The
// caller adds the newline.
std::string SimSummary::json() const {
    return "{\"seed\":" + std::to_string(seed) + ",\"level\":" + std::to_string(level) + ",\"status\":\"" + status +
           "\",\"score\":" + std::to_string(score) + ",\"shots\":" + std::to_string(shots) +
           ",\"misses\":" + std::to_string(misses) + ",\"newRowEvents\":" + std::to_string(newRowEvents) +
           ",\"levelsWon\":" + std::to_string(levelsWon) + ",\"frames\":" + std::to_string(frames) + "}";
}

SimSummary runSimulation(const SimOptions& options, std::ostream* traceOut) {
    // The switch outlives this call, so its old value is put back at the end.
    const bool previousDebug = Log::debugSwitch();
    Log::setDebugSwitch(options.debug);

    SimSummary summary;
    summary.seed = options.seed;
    summary.level = options.level;
    summary.score = options.score;

    SimChannel channel(options.seed);
    std::unique_ptr<EventTrace> trace;
    if (options.trace && traceOut) trace = std::make_unique<EventTrace>(*traceOut);
    const int missedId = hashName(GameMessage::NOTIFY_SHOT_MISSED);
    const int newRowId = hashName(GameMessage::NOTIFY_NEW_ROWS);
    EventTrace* tracePtr = trace.get();
    // Holds summary, channel and the ids by reference, so it must come off the channel before they
    // go out of scope. tracePtr is null when tracing is off; the counting goes on regardless.
    channel.setObserver([&, tracePtr](std::string_view name, const Value& data) {
        const int id = hashName(name);
        if (id == missedId) ++summary.misses;
        if (id == newRowId) ++summary.newRowEvents;
        if (tracePtr) tracePtr->write(channel.frame(), name, data);
    });

    const float armY = options.armY.value_or(GameLayout::shootingArmFieldY());
    const SimBot bot;
    // Kept outside the level loop, so one shot list serves the whole run: if the first level uses
    // two of three angles, the second starts with the third.
    std::size_t nextShot = 0;
    int level = options.level;
    int score = options.score;
    // With level 5 and levels 3 this plays 5, 6 and 7, as long as each is won.
    for (int played = 0; played < options.levels; ++played, ++level) {
        summary.level = level;
        auto logic = std::make_unique<GameLogic>(channel, LevelConstants::build(level), score, level);
        if (tracePtr) tracePtr->setLogic(logic.get());
        // What the view does before the level starts: launcher in place, aim up.
        logic->shootingArmPos(Point(0.5f, armY));
        logic->shootingArmAngle(0);
        logic->start();

        while (logic->gameStatus() == GameLogic::GAME_STATUS_STARTED) {
            // Tested before each step and counted across all levels, so the run never passes
            // maxFrames. A limit of 0 still sets the level up but advances nothing.
            if (channel.frame() >= options.maxFrames) break;
            const Bubble* s = logic->currentBubble();
            // Until the bubble is enabled and at rest the loop only steps time, so no angle is
            // used up early.
            if (s->enabled() && !s->moving()) {
                float angle = 0;
                if (options.bot) {
                    angle = bot.chooseAngle(*logic);
                } else if (nextShot < options.shots.size()) {
                    angle = options.shots[nextShot++];
                } else {
                    break;  // the list has run out
                }
                logic->shootingArmAngle(angle);
                logic->shoot();
                ++summary.shots;
            }
            channel.stepFrame();
        }

        summary.score = logic->score();
        score = logic->score();
        const int status = logic->gameStatus();
        // The trace keeps its logic pointer through Dispose, so an event dispatched meanwhile
        // still finds it, and drops it before logic is destroyed at the end of this pass.
        logic->Dispose();
        if (tracePtr) tracePtr->setLogic(nullptr);
        if (status == GameLogic::GAME_STATUS_WON) {
            summary.status = "won";
            ++summary.levelsWon;
            continue;
        }
        // Neither won nor lost means the frame limit or the end of the shot list broke the loop;
        // that too ends the run, whatever levels remain.
        summary.status = status == GameLogic::GAME_STATUS_LOST ? "lost" : "running";
        break;
    }
    summary.frames = channel.frame();
    // trace is declared after channel and so destroyed first; an event during the channel's
    // teardown must no longer reach the observer.
    channel.setObserver(nullptr);
    Log::setDebugSwitch(previousDebug);
    return summary;
}

// --- command line ------------------------------------------------------------

const char* simUsage() {
    return "usage: bubbles-sim [options]\n"
           "Plays levels of Bubbles headless and prints one JSON summary line.\n"
           "  --seed N        random seed (default 1)\n"
           "  --level N       first level, 1 to 1000000 (default 1)\n"
           "  --score N       score carried in, 0 to 1000000000 (default 0)\n"
           "  --levels K      play K levels in a row, up to level 1000000; a loss stops (default 1)\n"
           "  --arm-y Y       launcher y in field units (default: the game page's launcher)\n"
           "  --shots A,B,..  shot angles in degrees (0 up, positive right, within -90..90)\n"
           "  --bot           let the built-in player aim\n"
           "  --trace         print every event as a JSON line before the summary\n"
           "  --max-frames N  stop after N frames (default 2000000)\n"
           "  --debug         print the rules' diagnostics on stderr\n"
           "  --help          this text\n";
}

namespace {

// Takes the whole text or fails: from_chars stops at the first character it cannot use, so 12x
// fails the end check, and a number too large for T gives an error code. The unsigned seed refuses
// a minus sign.
template <class T>
bool parseInteger(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads inf and nan, and nan would slip past a check such as y <= 0.
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

ParseResult parseSimArgs(int argc, const char* const* argv, SimOptions& o, std::string& error) {
    bool haveShots = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i onto the value so the loop does not read it as an option: --seed --bot takes
        // --bot as the seed and fails.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = "bubbles-sim: " + std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto bad = [&](std::string_view v, const char* what) {
            error = "bubbles-sim: " + std::string(arg) + " '" + std::string(v) + "': " + what;
            return ParseResult::Error;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") return ParseResult::Help;
        if (arg == "--bot") {
            o.bot = true;
        } else if (arg == "--trace") {
            o.trace = true;
        } else if (arg == "--debug") {
            o.debug = true;
        } else if (arg == "--seed") {
            if (!value(v)) return ParseResult::Error;
            if (!parseInteger(v, o.seed)) return bad(v, "expected a whole number of 0 or more");
        } else if (arg == "--level") {
            if (!value(v)) return ParseResult::Error;
            if (!parseInteger(v, o.level) || o.level < 1 || o.level > kSimMaxLevel) {
                return bad(v, "expected a level from 1 to 1000000");
            }
        } else if (arg == "--score") {
            if (!value(v)) return ParseResult::Error;
            if (!parseInteger(v, o.score) || o.score < 0 || o.score > kSimMaxScore) {
                return bad(v, "expected a score from 0 to 1000000000");
            }
        } else if (arg == "--levels") {
            if (!value(v)) return ParseResult::Error;
            if (!parseInteger(v, o.levels) || o.levels < 1 || o.levels > kSimMaxLevel) {
                return bad(v, "expected a count from 1 to 1000000");
            }
        } else if (arg == "--max-frames") {
            if (!value(v)) return ParseResult::Error;
            if (!parseInteger(v, o.maxFrames) || o.maxFrames < 0) return bad(v, "expected a count of 0 or more");
        } else if (arg == "--arm-y") {
            if (!value(v)) return ParseResult::Error;
            float y = 0;
            if (!parseFloat(v, y) || y <= 0) return bad(v, "expected a positive number");
            o.armY = y;
        } else if (arg == "--shots") {
            if (!value(v)) return ParseResult::Error;
            haveShots = true;
            o.shots.clear();
            std::string_view rest = v;
            while (true) {
                // Without a comma, substr takes all that is left. An empty item fails parseFloat,
                // so 10,,5 and a trailing comma are refused.
                const auto comma = rest.find(',');
                const std::string_view item = rest.substr(0, comma);
                float a = 0;
                if (!parseFloat(item, a) || a <= -90.0f || a >= 90.0f) {
                    return bad(v, "expected angles in degrees strictly between -90 and 90, separated by commas");
                }
                o.shots.push_back(a);
                if (comma == std::string_view::npos) break;
                rest = rest.substr(comma + 1);
            }
        } else {
            error = "bubbles-sim: unknown argument '" + std::string(arg) + "' (see --help)";
            return ParseResult::Error;
        }
    }
    if (haveShots && o.bot) {
        error = "bubbles-sim: --shots and --bot exclude each other";
        return ParseResult::Error;
    }
    // Checked after the loop, so the order of the options does not matter. From level 999999, two
    // levels pass (1000000 - 1 = 999999) and three do not.
    if (o.level > kSimMaxLevel - (o.levels - 1)) {
        error = "bubbles-sim: --levels " + std::to_string(o.levels) + " from --level " + std::to_string(o.level) +
                " goes past level " + std::to_string(kSimMaxLevel);
        return ParseResult::Error;
    }
    return ParseResult::Run;
}
