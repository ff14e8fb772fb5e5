#pragma once
// The device of a real run: the install id kept in the settings store, the
// system's local clock, and random numbers seeded from the kernel.
#include <string>

#include "engine/services/Device.hpp"
#include "engine/services/Prefs.hpp"

namespace Engine {

class SystemDevice final : public Device {
public:
    // The settings key of the install id. A stored value that is not a UUID
    // (edited or damaged) is replaced by a new one, with a log line.
    static constexpr const char* kDeviceIdKey = "engine.deviceId";

    // Reads the install id from prefs, creating and storing it on first run.
    explicit SystemDevice(Prefs& prefs);

    std::string deviceId() const override { return deviceId_; }
    LocalDateTime localNow() const override;
    Tavolin::Core::Utils::RandomSource& random() override { return random_; }
    std::string newUuid() override;

private:
    std::string deviceId_;
    Tavolin::Core::Utils::Pcg32 random_;
};

}  // namespace Engine
