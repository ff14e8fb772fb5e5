/*
 * Passes log lines that reach the current verbosity to a single sink, which writes to stderr until
 * another is set. The level functions and trace() all go through write(), so the level check
 * applies to them all.
 */
#include "core/Log.hpp"

#include <atomic>
#include <cstdio>

namespace Tavolin::Core::Utils {
namespace {

bool g_debugSwitch = false;
// Atomic: workers log too (the start-up's readers, the art's threads).
std::atomic<LogLevel> g_verbosity{LogLevel::Message};

void defaultSink(LogLevel level, std::string_view text) {
    const char* tag = level == LogLevel::Error     ? "error: "
                      : level == LogLevel::Warning ? "warning: "
                      : level == LogLevel::Debug   ? "debug: "
                                                   : "";
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink& sink() {
    // Built on first use, so logging from another file's static initialiser finds a working sink.
    static Log::Sink s = defaultSink;
    return s;
}

}  // namespace

void Log::debug(std::string_view text) { write(LogLevel::Debug, text); }
void Log::message(std::string_view text) { write(LogLevel::Message, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    if (enabled(level)) sink()(level, text);
}

void Log::setVerbosity(LogLevel lowest) { g_verbosity.store(lowest, std::memory_order_relaxed); }
LogLevel Log::verbosity() { return g_verbosity.load(std::memory_order_relaxed); }
// Relies on the order of LogLevel: at Warning, Message lines are dropped and Error lines pass.
bool Log::enabled(LogLevel level) { return level >= verbosity(); }

void Log::trace(std::string_view text, bool debugPrint) {
    // Equality, so turning the switch on also silences the lines traced with false.
    if (debugPrint == g_debugSwitch) {
        message(text);
    }
}

bool Log::debugSwitch() { return g_debugSwitch; }
void Log::setDebugSwitch(bool on) { g_debugSwitch = on; }

Log::Sink Log::setSink(Sink s) {
    Sink previous = std::move(sink());
    // Calling an empty std::function throws, so the default takes its place.
    sink() = s ? std::move(s) : Sink(defaultSink);
    return previous;
}

}  // namespace Tavolin::Core::Utils
