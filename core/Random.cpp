/*
 * Steps a 64-bit state and scrambles the old state into 32 output bits; integers and doubles are
 * both built from next(), so the order and number of draws determine the sequence.
 */
#include "core/Random.hpp"

namespace Tavolin::Core::Utils {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : inc_((stream << 1u) | 1u) {
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask matters when rot is 0: a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Pcg32::nextInt(int n) {
    if (n <= 0) return 0;
    const auto bound = static_cast<std::uint32_t>(n);
    // Reject the low values that would make some results more likely.
    const std::uint32_t threshold = (0u - bound) % bound;
    // For n = 6 the threshold is 4, leaving 4294967292 accepted draws, an exact multiple of 6.
    for (;;) {
        const std::uint32_t r = next();
        if (r >= threshold) return static_cast<int>(r % bound);
    }
}

bool Pcg32::restoreState(const State& s) {
    if ((s.inc & 1u) == 0) return false;
    state_ = s.state;
    inc_ = s.inc;
    return true;
}

double Pcg32::nextDouble() {
    // 53 random bits from two draws.
    const std::uint64_t hi = next() >> 5;  // 27 bits
    const std::uint64_t lo = next() >> 6;  // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

}  // namespace Tavolin::Core::Utils
