#include "engine/services/Device.hpp"

#include <cstdint>

namespace Engine {

int Device::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span can exceed int (INT_MIN..INT_MAX); draw in two steps then.
    const std::int64_t span = static_cast<std::int64_t>(maxExclusive) - minInclusive;
    if (span <= INT32_MAX) return minInclusive + random().nextInt(static_cast<int>(span));
    const double offset = random().nextDouble() * static_cast<double>(span);
    const auto v = static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset);
    return static_cast<int>(v < maxExclusive ? v : maxExclusive - 1);
}

float Device::randomRange(float min, float max) {
    if (!(max > min)) return min;
    const float v = min + static_cast<float>(random().nextDouble()) * (max - min);
    return v < max ? v : min;  // rounding may land on max
}

}  // namespace Engine
