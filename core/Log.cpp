#include "core/Log.hpp"

#include <cstdio>

namespace Tavolin::Core::Utils {
namespace {

bool g_debugSwitch = false;

void defaultSink(LogLevel level, std::string_view text) {
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink& sink() {
    static Log::Sink s = defaultSink;
    return s;
}

}  // namespace

void Log::message(std::string_view text) { write(LogLevel::Message, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    sink()(level, text);
}

void Log::trace(std::string_view text, bool debugPrint) {
    if (debugPrint == g_debugSwitch) {
        message(text);
    }
}

bool Log::debugSwitch() { return g_debugSwitch; }
void Log::setDebugSwitch(bool on) { g_debugSwitch = on; }

Log::Sink Log::setSink(Sink s) {
    Sink previous = std::move(sink());
    sink() = s ? std::move(s) : Sink(defaultSink);
    return previous;
}

}  // namespace Tavolin::Core::Utils
