#pragma once
// What the game asks of the device: an identifier for this install, the
// local date and time, uniform random numbers and random UUIDs.
//
// SystemDevice is the real one; ManualDevice (fixed id, settable clock,
// seeded numbers) serves tests and the headless simulator.
#include <ctime>
#include <string>

#include "core/Random.hpp"

namespace Engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60 (leap second)
    int millisecond = 0;
    int dayOfWeek = 4;  // 0 = Sunday
    int dayOfYear = 1;  // 1..366

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
    // From the C library's broken-down time.
    static LocalDateTime of(const std::tm& calendar, int millisecond);
};

class Device {
public:
    virtual ~Device() = default;

    // Stable for this install (not a hardware identifier): the same text on
    // every run until the settings are wiped.
    virtual std::string deviceId() const = 0;
    virtual LocalDateTime localNow() const = 0;
    virtual Tavolin::Core::Utils::RandomSource& random() = 0;
    virtual std::string newUuid() = 0;

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the
    // range is empty.
    int randomRange(int minInclusive, int maxExclusive);
    // Uniform float in [min, max); min when max <= min.
    float randomRange(float min, float max);
};

}  // namespace Engine
