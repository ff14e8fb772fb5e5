#pragma once
// Every log line written while it lives, for tests that check what was said.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Log.hpp"

class LogRecorder {
public:
    using Level = Tavolin::Core::Utils::LogLevel;

    LogRecorder() : sink_([this](Level level, std::string_view text) { lines.emplace_back(level, std::string(text)); }) {}

    bool has(Level level, std::string_view text) const {
        for (const auto& [l, t] : lines) {
            if (l == level && t == text) return true;
        }
        return false;
    }

    std::vector<std::pair<Level, std::string>> lines;

private:
    Tavolin::Core::Utils::ScopedLogSink sink_;
};
