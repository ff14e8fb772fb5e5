#pragma once
// Random (version 4) UUIDs in their text form, from the kernel's random
// source, and the secure random bytes behind them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

// Fills out from getrandom(); false (with a log line) only when the kernel
// offers no random source at all, in which case out is left unspecified.
bool secureRandomBytes(std::span<std::uint8_t> out);

// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex, y one of 8, 9, a, b.
std::string newUuid();
// The same form for ids that must be distinct but need not be secret (a
// tween's, one per launch, many a frame): from a generator seeded once a
// thread from the kernel, without a system call per id.
std::string distinctUuid();
// The same form from 16 given bytes (their version and variant bits are
// overwritten), for a source other than the kernel's.
std::string uuidFromBytes(std::array<std::uint8_t, 16> bytes);

// True for the 36-character text form of any UUID (either case).
bool isUuidText(std::string_view text);

}  // namespace Engine
