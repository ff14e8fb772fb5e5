/*
 * Answers for the device from a seed, a start time and the seconds run, reading no system clock.
 * One random stream feeds the device id first and then newUuid() and random(), so the same calls
 * in the same order give the same answers.
 */
#include "app/RecordDevice.hpp"

#include <array>
#include <cmath>
#include <ctime>

#include "engine/services/Uuid.hpp"

namespace {

// The device's numbers run apart from the scene's (same seed, another stream).
constexpr std::uint64_t kDeviceStream = 0x7265636f72646576ULL;

std::string uuidFrom(Tavolin::Core::Utils::Pcg32& source) {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = source.next();
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    return Engine::uuidFromBytes(bytes);
}

}  // namespace

RecordDevice::RecordDevice(std::uint64_t seed, std::int64_t startUnixMs, int utcOffsetSeconds,
                           std::function<double()> ranSeconds)
    : localStartMs_(startUnixMs + std::int64_t{utcOffsetSeconds} * 1000),
      ranSeconds_(std::move(ranSeconds)),
      random_(seed, kDeviceStream) {
    deviceId_ = uuidFrom(random_);
}

std::string RecordDevice::newUuid() { return uuidFrom(random_); }

Engine::LocalDateTime RecordDevice::localNow() const {
    const double ran = ranSeconds_ ? ranSeconds_() : 0;
    // A run time that is negative or not finite counts as 0, so the clock does not fall behind its
    // start.
    const std::int64_t ms = std::isfinite(ran) && ran > 0 ? std::llround(ran * 1000) : 0;
    return calendar(localStartMs_ + ms);
}

Engine::LocalDateTime RecordDevice::calendar(std::int64_t localUnixMs) {
    std::int64_t seconds = localUnixMs / 1000;
    std::int64_t ms = localUnixMs % 1000;
    // Division rounds towards zero, so times before 1970 are carried: -1 ms becomes second -1 and
    // 999 ms.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm c{};
    if (!gmtime_r(&t, &c)) return {};  // past the calendar's years: the epoch
    return Engine::LocalDateTime::of(c, static_cast<int>(ms));
}
