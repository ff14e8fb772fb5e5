#pragma once
// Equality of two keys, with the cheap tests first. The keys of one record
// or argument table nearly always differ in length or in their first or
// last letter ("x" / "y", "oncompletetarget" / "oncompleteparams"), and a
// call of the library's compare costs more than these tests together; the
// key searches of records and tables run hundreds of times a frame.
#include <cstring>
#include <string_view>

inline bool sameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    if (a.front() != b.front() || a.back() != b.back()) return false;
    return std::memcmp(a.data(), b.data(), a.size()) == 0;
}
