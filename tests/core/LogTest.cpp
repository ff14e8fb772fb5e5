// The log's verbosity: which levels reach the sink.
#include "core/Log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

// Puts the process's verbosity back after a test.
struct VerbosityScope {
    LogLevel saved = Log::verbosity();
    ~VerbosityScope() { Log::setVerbosity(saved); }
};

TEST(LogVerbosity, LinesBelowItNeverReachTheSink) {
    struct Case {
        LogLevel verbosity;
        const char* written;  // the levels written, one letter each: d m w e
    };
    const Case cases[] = {
        {LogLevel::Debug, "dmwe"},
        {LogLevel::Message, "mwe"},
        {LogLevel::Warning, "we"},
        {LogLevel::Error, "e"},
    };
    VerbosityScope restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::string got;
        ScopedLogSink sink([&](LogLevel level, std::string_view text) {
            got += text;
            EXPECT_EQ(text, level == LogLevel::Debug     ? "d"
                            : level == LogLevel::Message ? "m"
                            : level == LogLevel::Warning ? "w"
                                                         : "e");
        });
        Log::setVerbosity(c.verbosity);
        Log::debug("d");
        Log::message("m");
        Log::warning("w");
        Log::error("e");
        EXPECT_EQ(got, c.written);
        for (LogLevel level : {LogLevel::Debug, LogLevel::Message, LogLevel::Warning, LogLevel::Error}) {
            EXPECT_EQ(Log::enabled(level), level >= c.verbosity);
        }
    }
}

// Until a program chooses, debug lines stay out and everything else shows
// (what every test's captured log relies on).
TEST(LogVerbosity, DefaultLeavesOutOnlyDebugLines) {
    EXPECT_EQ(Log::verbosity(), LogLevel::Message);
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    Log::debug("quiet");
    Log::trace("a rule's diagnostic", Log::debugSwitch());
    EXPECT_EQ(lines, std::vector<std::string>{"a rule's diagnostic"});
}

}  // namespace
