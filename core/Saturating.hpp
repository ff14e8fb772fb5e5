#pragma once
// Integer arithmetic on numbers that come from outside the program (a server
// answer, a stored setting, a command line): the result sticks at the int
// limits instead of wrapping, so a hostile or damaged value can make a count
// large but never negative, and never undefined behaviour.
#include <climits>

namespace Tavolin::Core::Utils {

constexpr int saturatingAdd(int a, int b) noexcept {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

constexpr int saturatingMul(int a, int b) noexcept {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a > 0) == (b > 0) ? INT_MAX : INT_MIN;
}

}  // namespace Tavolin::Core::Utils
