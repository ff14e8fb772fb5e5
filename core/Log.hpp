#pragma once
// The process-wide log: four levels, a verbosity and one replaceable sink.
//
// Debug lines are what a developer or a bug report wants and a player does
// not (what the desktop quietly does without, a library's own chatter).
// The verbosity is the lowest level that is written at all, for every sink:
// by default everything but debug lines; the game lowers it to debug for
// --verbose and raises it to warnings for a quiet console.
//
// Diagnostics of the rules go through trace(msg, debugPrint): the line is
// written only when debugPrint equals the build's debug switch, which is off
// unless a developer turns it on (the simulator's --debug, a test fixture).
#include <functional>
#include <string>
#include <string_view>

namespace Tavolin::Core::Utils {

enum class LogLevel { Debug, Message, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void debug(std::string_view text);
    static void message(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Writes text as a message when debugPrint equals the debug switch.
    static void trace(std::string_view text, bool debugPrint);

    // Lines below `lowest` are dropped before they reach the sink.
    static void setVerbosity(LogLevel lowest);
    static LogLevel verbosity();
    // Whether a line of that level would be written (to skip building one).
    static bool enabled(LogLevel level);

    static bool debugSwitch();
    static void setDebugSwitch(bool on);

    // Replaces the sink; an empty sink restores the default (stderr).
    // Returns the previous sink so a scope can put it back.
    static Sink setSink(Sink sink);
};

// Installs a sink for one scope (tests, tools) and restores the old one.
class ScopedLogSink {
public:
    explicit ScopedLogSink(Log::Sink sink) : previous_(Log::setSink(std::move(sink))) {}
    ~ScopedLogSink() { Log::setSink(std::move(previous_)); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    Log::Sink previous_;
};

}  // namespace Tavolin::Core::Utils
