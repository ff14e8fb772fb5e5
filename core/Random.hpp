#pragma once
// Uniform random numbers from a seed, the same sequence on every platform:
// a PCG32 generator and bounded integers by rejection, with no standard
// library distribution involved (their output differs between libraries).
#include <cstdint>

namespace Tavolin::Core::Utils {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform integer in [0, n); 0 when n <= 0.
    virtual int nextInt(int n) = 0;
    // Uniform double in [0, 1).
    virtual double nextDouble() = 0;
};

class Pcg32 final : public RandomSource {
public:
    explicit Pcg32(std::uint64_t seed = 1, std::uint64_t stream = 0x853c49e6748fea9bULL);

    std::uint32_t next();
    int nextInt(int n) override;
    double nextDouble() override;

    // The whole generator, for a stored game to go on with the same numbers.
    // A valid state has an odd increment; restoreState refuses (false,
    // nothing changed) any other.
    struct State {
        std::uint64_t state = 0;
        std::uint64_t inc = 1;
        bool operator==(const State&) const = default;
    };
    State saveState() const { return {state_, inc_}; }
    bool restoreState(const State& s);

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace Tavolin::Core::Utils
