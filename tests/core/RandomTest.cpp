#include "core/Random.hpp"

#include <gtest/gtest.h>

#include <array>

using Tavolin::Core::Utils::Pcg32;

// The same seed must give the same game on every platform: these values are
// fixed by the generator's arithmetic, not by any library.
TEST(Random, SequenceIsFixedBySeed) {
    Pcg32 a(42), b(42), c(43);
    std::array<std::uint32_t, 4> first{};
    for (auto& v : first) v = a.next();
    for (auto v : first) EXPECT_EQ(b.next(), v);
    EXPECT_NE(c.next(), first[0]);
    // The published PCG32 reference stream for state 42, sequence 54.
    Pcg32 reference(42, 54);
    for (std::uint32_t e : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
        EXPECT_EQ(reference.next(), e);
    }
    Pcg32 golden(1);
    for (int e : {4, 1, 5, 7, 9, 9, 4, 7}) EXPECT_EQ(golden.nextInt(10), e);
}

TEST(Random, BoundedIntegersAreInRangeAndRoughlyUniform) {
    Pcg32 r(7);
    std::array<int, 7> counts{};
    constexpr int kDraws = 70000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = r.nextInt(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++counts[static_cast<std::size_t>(v)];
    }
    for (int c : counts) EXPECT_NEAR(c, kDraws / 7, 500);
    EXPECT_EQ(r.nextInt(0), 0);
    EXPECT_EQ(r.nextInt(-3), 0);
    EXPECT_EQ(r.nextInt(1), 0);
    for (int i = 0; i < 1000; ++i) {
        const double d = r.nextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}
