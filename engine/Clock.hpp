#pragma once
// The scene's time: game time (scaled by timeScale), real time (unscaled)
// and the last frame's game-time delta, all in seconds since the scene
// started. Kept as whole nanoseconds so that a run of equal frames adds up
// exactly (80 frames of 1/80 s are exactly 1 s), whatever the frame length.
//
// reached(): whether an elapsed time has reached an interval. Intervals
// such as 1/80 s have no exact binary form, so a frame of exactly one
// interval can measure a hair short; a tolerance of a microsecond keeps such
// a frame from being missed. Every pacing comparison goes through it.
#include <cstdint>

namespace Engine {

class Clock {
public:
    static constexpr double kTolerance = 1e-6;
    static bool reached(double elapsed, double interval) { return elapsed + kTolerance >= interval; }

    // Moves time on by one frame. Negative or non-finite lengths count as 0
    // (with a log line); one frame is at most an hour.
    void advance(double seconds);

    double time() const { return static_cast<double>(timeNs_) / 1e9; }
    double realTime() const { return static_cast<double>(realNs_) / 1e9; }
    double deltaTime() const { return static_cast<double>(deltaNs_) / 1e9; }
    double timeScale() const { return timeScale_; }
    // 0 pauses game time; negative or non-finite values are refused.
    void setTimeScale(double scale);
    std::int64_t frameCount() const { return frames_; }

private:
    std::int64_t timeNs_ = 0;
    std::int64_t realNs_ = 0;
    std::int64_t deltaNs_ = 0;
    std::int64_t frames_ = 0;
    double timeScale_ = 1;
};

}  // namespace Engine
