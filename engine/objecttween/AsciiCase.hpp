#pragma once
// Case folding for tween keys and the names of loop and easing kinds. ASCII
// only, as every one of them is: the C library's tolower depends on the
// locale and costs a call a character, for every tween's every key.
#include <cstddef>
#include <string_view>

namespace TweenArgs {

constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace TweenArgs
