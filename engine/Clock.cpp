/*
 * Adds up frame lengths as whole nanoseconds, keeping scaled and real time side by side; a bad
 * length is replaced before either total sees it.
 */
#include "engine/Clock.hpp"

#include <cmath>
#include <string>

#include "core/Log.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

namespace {

constexpr double kMaxFrameSeconds = 3600;

std::int64_t toNanoseconds(double seconds) { return std::llround(seconds * 1e9); }

}  // namespace

void Clock::advance(double seconds) {
    // Infinity also ends here, so it counts as 0 and not as an hour.
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::warning("Clock: frame length " + std::to_string(seconds) + " s is not a time; counted as 0");
        seconds = 0;
    } else if (seconds > kMaxFrameSeconds) {
        Log::warning("Clock: frame length " + std::to_string(seconds) + " s cut to an hour");
        seconds = kMaxFrameSeconds;
    }
    realNs_ += toNanoseconds(seconds);
    // Rounded once and then added, so game time is exactly the sum of the deltas: 1/80 s at scale
    // 0.5 gives 6,250,000 ns.
    deltaNs_ = toNanoseconds(seconds * timeScale_);
    timeNs_ += deltaNs_;
    ++frames_;
}

void Clock::setTimeScale(double scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::warning("Clock: time scale " + std::to_string(scale) + " refused");
        return;
    }
    timeScale_ = scale;
}

}  // namespace Engine
