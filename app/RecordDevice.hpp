#pragma once
// The device of a recorded or replayed game: every answer follows from the
// record's header, so the game and its replay see the same device. The
// install id and the random numbers come from the seed; the local clock is
// the start time plus the local zone's offset then plus the time the game
// has run (the sum of its frame lengths), in the calendar of UTC, so a
// replay in another time zone or on another day sees the recorded clock.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Random.hpp"
#include "engine/services/Device.hpp"

class RecordDevice final : public Engine::Device {
public:
    // ranSeconds: the seconds the game has run (the scene's unscaled time).
    RecordDevice(std::uint64_t seed, std::int64_t startUnixMs, int utcOffsetSeconds,
                 std::function<double()> ranSeconds);

    std::string deviceId() const override { return deviceId_; }
    Engine::LocalDateTime localNow() const override;
    Tavolin::Core::Utils::RandomSource& random() override { return random_; }
    std::string newUuid() override;

    // The local date and time of a moment: milliseconds since the Unix
    // epoch, already shifted to the local zone.
    static Engine::LocalDateTime calendar(std::int64_t localUnixMs);

private:
    std::int64_t localStartMs_;
    std::function<double()> ranSeconds_;
    Tavolin::Core::Utils::Pcg32 random_;
    std::string deviceId_;
};
