/*
 * Turns the command line into an AppOptions and supplies the fixed texts for --help and --version.
 * parse() walks the arguments once from left to right, storing each accepted option in the
 * caller's object, and stops at the first error, --help or --version. Conflicts between options
 * are left to exactRunProblem(), which runs after the walk so that the order of the options does
 * not matter. Failures come back as one line in error; nothing is printed here.
 */
#include "app/AppOptions.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "app/Version.hpp"
#include "data/ServerAddress.hpp"

const char* AppOptions::versionLine() {
    // Static, so the text is built on the first call and the returned pointer stays valid
    // afterwards.
    static const std::string line = std::string("bubbles ") + kBubblesVersion;
    return line.c_str();
}

const char* AppOptions::usage() {
    return "usage: bubbles [options]\n"
           "  --data-dir DIR     keep settings, best scores and the picture cache in DIR\n"
           "                     (default: $XDG_DATA_HOME/bubbles and $XDG_CACHE_HOME/bubbles)\n"
           "  --server URL       game server address for this run (default: the stored setting)\n"
           "  --fullscreen       start in full screen\n"
           "  --headless         no window: run on the headless backend\n"
           "  --frames N         stop after N frames\n"
           "  --screenshot FILE  write the last frame as a PNG\n"
           "  --seed N           deal the games of seed N (the log's \"seed N\" line of a run);\n"
           "                     default: a new seed at every start\n"
           "  --verbose          log what the game does, not only warnings and errors\n"
           "  --trace FILE       write every event of the game to FILE, one JSON line each\n"
           "  --record FILE      record the game (seed and input) to FILE, to replay it\n"
           "  --replay FILE      play a recorded game again, frame for frame (in a window,\n"
           "                     or with --headless); recorded and replayed games run\n"
           "                     offline on fresh settings\n"
           "  --version          print the version\n"
           "  --help             this text\n";
}

// o is filled during the walk, so after Error, Help or Version it may hold the options read so
// far. An option given twice keeps its later value.
AppOptions::Result AppOptions::parse(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It is taken whatever it looks like: "--trace --verbose" names a
        // file "--verbose". At the end of argv it sets error and returns null.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = "bubbles: " + std::string(arg) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") return Result::Help;
        if (arg == "--version") return Result::Version;
        if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v) return Result::Error;
            // An empty argument is a non-null pointer to a zero byte, so value() lets it through
            // and it is refused here.
            if (!*v) {
                error = "bubbles: --data-dir needs a directory";
                return Result::Error;
            }
            o.dataDir = std::filesystem::path(v);
        } else if (arg == "--server") {
            const char* v = value();
            if (!v) return Result::Error;
            const std::string_view url = v;
            // problem() returns text only for an address it rejects; that text completes the
            // message after the quoted URL.
            if (const std::optional<std::string> bad = ServerAddress::problem(url)) {
                error = "bubbles: --server '" + std::string(url) + "' " + *bad;
                return Result::Error;
            }
            o.server = std::string(url);
        } else if (arg == "--frames") {
            const char* v = value();
            if (!v) return Result::Error;
            long n = 0;
            const std::string_view s = v;
            const auto res = std::from_chars(s.data(), s.data() + s.size(), n);
            // The whole text must be the number: "12x" parses as 12 but leaves ptr at the x, an
            // empty or too large value sets ec, and 0 or -5 parse but fail n < 1.
            if (res.ec != std::errc() || res.ptr != s.data() + s.size() || n < 1) {
                error = "bubbles: --frames '" + std::string(s) + "': expected a count of 1 or more";
                return Result::Error;
            }
            o.frames = n;
        } else if (arg == "--seed") {
            const char* v = value();
            if (!v) return Result::Error;
            std::uint64_t n = 0;
            const std::string_view s = v;
            const auto res = std::from_chars(s.data(), s.data() + s.size(), n);
            // n is unsigned, so from_chars accepts no minus sign and "-1" sets ec, while 0 is a
            // valid seed.
            if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
                error = "bubbles: --seed '" + std::string(s) + "': expected a whole number of 0 or more";
                return Result::Error;
            }
            o.seed = n;
        } else if (arg == "--screenshot") {
            const char* v = value();
            if (!v) return Result::Error;
            o.screenshot = std::filesystem::path(v);
        } else if (arg == "--trace" || arg == "--record" || arg == "--replay") {
            const char* v = value();
            if (!v) return Result::Error;
            if (!*v) {
                error = "bubbles: " + std::string(arg) + " needs a file";
                return Result::Error;
            }
            (arg == "--trace" ? o.trace : arg == "--record" ? o.record : o.replay) = std::filesystem::path(v);
        } else {
            error = "bubbles: unknown argument '" + std::string(arg) + "' (see --help)";
            return Result::Error;
        }
    }
    return exactRunProblem(o, error) ? Result::Error : Result::Run;
}

// Returns true when there is a conflict, not on success. Only the first one found is reported, in
// the order of the tests. --record with --seed passes: only a replay already has its seed.
bool AppOptions::exactRunProblem(const AppOptions& o, std::string& error) {
    if (!o.record && !o.replay) return false;
    const char* what = o.record ? "--record" : "--replay";
    if (o.record && o.replay) {
        error = "bubbles: --record and --replay cannot be used together";
    } else if (o.dataDir) {
        error = std::string("bubbles: ") + what +
                " cannot be used with --data-dir: a recorded game runs on fresh settings";
    } else if (o.server) {
        error = std::string("bubbles: ") + what + " cannot be used with --server: a recorded game runs offline";
    } else if (o.replay && o.seed) {
        error = "bubbles: --replay cannot be used with --seed: the record holds its seed";
    } else {
        return false;
    }
    return true;
}
