/*
 * Backs the device interface with the machine it runs on. The constructor settles the install id
 * once, from the settings store or freshly made and written back, and later calls read only the
 * member. Clock readings go to the system each time, while random numbers come from a generator
 * seeded at construction.
 */
#include "engine/services/SystemDevice.hpp"

#include <array>
#include <chrono>
#include <cstring>
#include <ctime>

#include "core/Log.hpp"
#include "engine/services/Uuid.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;
using Tavolin::Core::Utils::Pcg32;

namespace {

Pcg32 seededFromKernel() {
    std::array<std::uint8_t, 16> bytes{};
    // The result can be ignored: when the kernel source fails, a fallback still fills all 16
    // bytes.
    secureRandomBytes(bytes);
    std::uint64_t seed = 0;
    std::uint64_t stream = 0;
    std::memcpy(&seed, bytes.data(), sizeof seed);
    std::memcpy(&stream, bytes.data() + 8, sizeof stream);
    return Pcg32(seed, stream);
}

}  // namespace

SystemDevice::SystemDevice(Prefs& prefs) : random_(seededFromKernel()) {
    deviceId_ = prefs.getString(kDeviceIdKey);
    if (isUuidText(deviceId_)) return;
    if (prefs.hasKey(kDeviceIdKey)) {
        Log::warning("Device: the stored install id is not a UUID; a new one replaces it");
    }
    deviceId_ = Engine::newUuid();
    prefs.setString(kDeviceIdKey, deviceId_);
}

LocalDateTime SystemDevice::localNow() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) {
        Log::warning("Device: local time unavailable; using UTC");
        gmtime_r(&seconds, &local);
    }
    // The remainder keeps the sign of a time before 1970, so -250 becomes 750 below and the value
    // stays within 0 to 999.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return LocalDateTime::of(local, static_cast<int>(ms < 0 ? ms + 1000 : ms));
}

// The qualifier matters: a bare newUuid() here would call this method again without end.
std::string SystemDevice::newUuid() { return Engine::newUuid(); }

}  // namespace Engine
