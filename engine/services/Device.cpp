/*
 * Converts C calendar time to LocalDateTime and turns the raw numbers of the device's random()
 * source into half-open ranges.
 */
#include "engine/services/Device.hpp"

#include <cstdint>

namespace Engine {

// The C fields count years from 1900 and months and year days from 0, so tm_year 124 with tm_mon 0
// becomes January 2024. The weekday already starts at Sunday = 0.
LocalDateTime LocalDateTime::of(const std::tm& c, int millisecond) {
    LocalDateTime t;
    t.year = c.tm_year + 1900;
    t.month = c.tm_mon + 1;
    t.day = c.tm_mday;
    t.hour = c.tm_hour;
    t.minute = c.tm_min;
    t.second = c.tm_sec;
    t.millisecond = millisecond;
    t.dayOfWeek = c.tm_wday;
    t.dayOfYear = c.tm_yday + 1;
    return t;
}

int Device::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span can exceed int (INT_MIN..INT_MAX); draw in two steps then.
    const std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
    if (span <= INT32_MAX) return minInclusive + random().nextInt(static_cast<int>(span));
    const double offset = random().nextDouble() * static_cast<double>(span);
    const auto v = static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset);
    // The cap keeps maxExclusive out even if the product reaches the full span.
    return static_cast<int>(v < maxExclusive ? v : maxExclusive - 1);
}

float Device::randomRange(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    const float v = min + static_cast<float>(random().nextDouble()) * (max - min);
    return v < max ? v : min;  // rounding may land on max
}

}  // namespace Engine
