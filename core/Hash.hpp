#pragma once
// Event ids are a fixed 32-bit FNV-1a hash of the event name, so the same
// name gives the same id in every run and on every platform (traces and
// replays stay comparable).
#include <cstdint>
#include <string_view>

namespace Tavolin::Core::Events {

constexpr std::int32_t hashName(std::string_view name) noexcept {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(h);
}

// An event name with its id worked out when the program is built: for the
// events sent many times a frame under a fixed name, so that each sending
// does not hash the name again.
struct EventName {
    consteval EventName(std::string_view n) : name(n), id(hashName(n)) {}  // NOLINT: implicit on purpose
    std::string_view name;
    std::int32_t id;
};

}  // namespace Tavolin::Core::Events
