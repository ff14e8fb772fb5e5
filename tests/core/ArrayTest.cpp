/*
 * Pins down how an Array grows and where it refuses to. Reading or writing past the end of a flat
 * array lengthens it with its default, while a two-dimensional array can lengthen a row but never
 * gains rows. Negative positions, absent rows and column access into a non-list element throw
 * std::out_of_range.
 */
#include "core/Array.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using Tavolin::Core::Utils::Array;

TEST(Array, ReadPastTheEndGrowsWithTheDefault) {
    // An empty Value given as the default ends up as integer 0, which the kind checks below
    // confirm for each grown entry.
    Array a(0, 0, Value());
    EXPECT_EQ(a.at(3).asInt(), 0);
    ASSERT_EQ(a.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(a.at(i).is(Value::Kind::Int));
        EXPECT_EQ(a.at(i).asInt(), 0);
    }
    a.set(6, Value("x"));
    EXPECT_EQ(a.Count(), 7);
    EXPECT_EQ(a.at(6).asText(), "x");
    EXPECT_EQ(a.at(5).asInt(), 0);
}

TEST(Array, TwoDimensionalShapeGrowsColumnsOnly) {
    Array a(2, 3, Value("t"));
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.defaultsvalue.asText(), "t");
    // Row 1 starts with 3 columns, so reading column 5 lengthens it to 6; row 0 stays at 3 because
    // each row is its own list.
    EXPECT_EQ(a.at(1, 5).asText(), "t");
    EXPECT_EQ(a.at(1).asList()->size(), 6u);
    EXPECT_EQ(a.at(0).asList()->size(), 3u);
    a.set(0, 1, Value(9));
    EXPECT_EQ(a.at(0, 1).asInt(), 9);
    EXPECT_EQ(a.Count(), 2);
}

TEST(Array, ShapesOfTheConstructor) {
    EXPECT_EQ(Array(3, 0, Value(1)).Count(), 3);
    EXPECT_EQ(Array(0, 3, Value(1)).Count(), 0);
    EXPECT_EQ(Array(-1, 2, Value(1)).Count(), 0);
    Array noValue(2, 2);
    EXPECT_TRUE(noValue.at(1, 1).isEmpty());  // entries as given: none
    EXPECT_EQ(noValue.defaultsvalue.asInt(), 0);
}

TEST(Array, InvalidAccessesAreClearErrors) {
    Array grid(2, 2, Value(0));
    EXPECT_THROW(grid.at(2, 0), std::out_of_range);   // rows never grow
    EXPECT_THROW(grid.at(-1, 0), std::out_of_range);
    EXPECT_THROW(grid.at(0, -1), std::out_of_range);
    EXPECT_THROW(grid.at(-1), std::out_of_range);
    Array flat(2, 0, Value(5));
    EXPECT_THROW(flat.at(0, 0), std::out_of_range);   // element is not a list
}

TEST(Array, PopAndIdentity) {
    Array a;
    EXPECT_TRUE(a.pop().isEmpty());
    auto first = makeList({Value(1)});
    auto twin = makeList({Value(1)});
    a.Add(Value(first));
    EXPECT_TRUE(a.Contains(Value(first)));
    EXPECT_FALSE(a.Contains(Value(twin)));  // equal content, other object
    EXPECT_EQ(a.pop().asList(), first);
    EXPECT_EQ(a.Count(), 0);
}
