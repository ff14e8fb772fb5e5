#pragma once
// A device whose every answer the caller decides: a fixed install id, a clock
// that moves only when set, numbers and UUIDs from a seeded generator. For
// tests of game code and the headless simulator, where runs must repeat.
#include <cstdint>
#include <string>

#include "engine/services/Device.hpp"

namespace Engine {

class ManualDevice final : public Device {
public:
    explicit ManualDevice(std::uint64_t seed = 1, std::string deviceId = "00000000-0000-4000-8000-000000000000");

    std::string deviceId() const override { return deviceId_; }
    LocalDateTime localNow() const override { return now_; }
    Tavolin::Core::Utils::RandomSource& random() override { return random_; }
    std::string newUuid() override;

    void setLocalNow(const LocalDateTime& now) { now_ = now; }
    void setDeviceId(std::string id) { deviceId_ = std::move(id); }

private:
    std::string deviceId_;
    LocalDateTime now_;
    Tavolin::Core::Utils::Pcg32 random_;
};

}  // namespace Engine
