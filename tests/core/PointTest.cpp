/*
 * Fixes the arithmetic of the two-dimensional Point. Named operations such as add and multiply
 * return new points and leave their operands alone, while offset, neg, mul, set and normalize
 * change the point itself. The static helpers cover ordering, polar construction, interpolation
 * and distance.
 */
#include "core/Point.hpp"

#include <gtest/gtest.h>

using Tavolin::Core::Utils::Point;

TEST(Point, NormalizeKeepsZeroAndReturnsItself) {
    Point zero;
    EXPECT_EQ(&zero.normalize(), &zero);
    EXPECT_TRUE(zero.equals(Point(0, 0)));

    Point p(3, 4);
    p.normalize();
    EXPECT_FLOAT_EQ(p.x(), 0.6f);
    EXPECT_FLOAT_EQ(p.y(), 0.8f);

    Point q(3, 4);
    // Scales to the given length: (3, 4) has length 5, so it doubles to (6, 8).
    q.normalize(10);
    EXPECT_FLOAT_EQ(q.x(), 6);
    EXPECT_FLOAT_EQ(q.y(), 8);
    Point z;
    z.normalize(5);  // no direction to scale
    EXPECT_TRUE(z.equals(Point()));
}

TEST(Point, NewOperationsLeaveOperandsAlone) {
    const Point a(1, 2);
    const Point b(3, -4);
    EXPECT_TRUE(a.add(b).equals(Point(4, -2)));
    EXPECT_TRUE((a + b).equals(Point(4, -2)));
    EXPECT_TRUE(a.subtract(b).equals(Point(-2, 6)));
    EXPECT_TRUE(a.multiply(2).equals(Point(2, 4)));
    // A quarter turn that maps (x, y) to (-y, x).
    EXPECT_TRUE(a.perpendicular().equals(Point(-2, 1)));
    EXPECT_FLOAT_EQ(a.dotProduct(b), -5);
    EXPECT_TRUE(a.equals(Point(1, 2)));
    EXPECT_TRUE(b.equals(Point(3, -4)));
    EXPECT_FLOAT_EQ(Point(3, 4).length(), 5);
    EXPECT_FLOAT_EQ(Point(3, 4).lengthSquared(), 25);
}

TEST(Point, InPlaceOperations) {
    Point p(1, 2);
    p.offset(1, -1);
    EXPECT_TRUE(p.equals(Point(2, 1)));
    p.neg();
    EXPECT_TRUE(p.equals(Point(-2, -1)));
    p.mul(3);
    EXPECT_TRUE(p.equals(Point(-6, -3)));
    p.set(7, 8);
    EXPECT_TRUE(p.equals(Point(7, 8)));
    p.set_zero();
    EXPECT_TRUE(p.equals(Point()));
}

TEST(Point, StaticHelpers) {
    struct Case {
        Point l, r;
        int expected;
    };
    // Points are ordered by y first and by x only on a tie, so (5, 1) comes before (0, 2) despite
    // its larger x.
    for (const Case& c : {Case{{5, 1}, {0, 2}, -1}, Case{{0, 2}, {5, 1}, 1}, Case{{1, 3}, {2, 3}, -1},
                          Case{{2, 3}, {1, 3}, 1}, Case{{2, 3}, {2, 3}, 0}}) {
        EXPECT_EQ(Point::cmpPoints(c.l, c.r), c.expected);
    }
    // The angle is in degrees; rounding can leave x slightly off zero, hence the tolerance.
    const Point up = Point::polar(1, 90);
    EXPECT_NEAR(up.x(), 0, 1e-6);
    EXPECT_NEAR(up.y(), 1, 1e-6);
    const Point p1(1, 1), p2(5, 9);
    // The factor weights the first point: 1 gives p1 and 0 gives p2.
    EXPECT_TRUE(Point::interpolate(p1, p2, 1).equals(p1));
    EXPECT_TRUE(Point::interpolate(p1, p2, 0).equals(p2));
    EXPECT_TRUE(Point::interpolate(p1, p2, 0.5f).equals(Point(3, 5)));
    EXPECT_TRUE(Point::middle(p1, p2).equals(Point(3, 5)));
    EXPECT_FLOAT_EQ(Point::distance(Point(0, 0), Point(3, 4)), 5);
}
