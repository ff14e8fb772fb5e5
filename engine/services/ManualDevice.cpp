/*
 * Builds UUIDs from the same generator that random() hands out, so each newUuid() advances that
 * sequence by four words.
 */
#include "engine/services/ManualDevice.hpp"

#include <array>

#include "engine/services/Uuid.hpp"

namespace Engine {

ManualDevice::ManualDevice(std::uint64_t seed, std::string deviceId)
    : deviceId_(std::move(deviceId)), random_(seed) {}

std::string ManualDevice::newUuid() {
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::uint32_t word = random_.next();
        // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
        for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    return uuidFromBytes(bytes);
}

}  // namespace Engine
