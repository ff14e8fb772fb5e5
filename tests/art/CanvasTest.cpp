#include "art/Canvas.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Art;

TEST(Canvas, ShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* what;
        AnyShape shape;
        double area;
    };
    const Case cases[] = {
        {"circle", Circle{{50, 50}, 20}, std::numbers::pi * 400},
        {"rounded rect", RoundedRect{{10, 20, 90, 60}, 10}, 80.0 * 40 - (4 - std::numbers::pi) * 100},
        {"ring", Ring{{50, 50}, 30, 5}, std::numbers::pi * (35 * 35 - 25 * 25)},
        {"square polygon", Polygon{{{20, 20}, {80, 20}, {80, 80}, {20, 80}}}, 3600},
    };
    for (const Case& c : cases) {
        Mask m(100, 100);
        m.fill(c.shape);
        EXPECT_NEAR(m.area(), c.area, c.area * 0.01) << c.what;
    }
    // An edge through a pixel's middle covers half of it.
    Mask half(4, 4);
    half.fill(RoundedRect{{0, 0, 2.5f, 4}, 0});
    EXPECT_FLOAT_EQ(half.at(1, 1), 1.0f);
    EXPECT_NEAR(half.at(2, 1), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(half.at(3, 1), 0.0f);
}

TEST(Canvas, BlurSpreadsWithoutLosingCoverage) {
    Mask m(120, 120);
    m.fill(Circle{{60, 60}, 15});
    const double before = m.area();
    m.blur(8);
    EXPECT_NEAR(m.area(), before, before * 1e-3);
    EXPECT_LT(m.at(60, 60), 1.0f);
    EXPECT_GT(m.at(60, 80), 0.01f);
    EXPECT_EQ(m.at(0, 0), 0.0f);
}

// Straight alpha out, and transparent pixels beside a shape carry its colour
// so linear filtering does not darken the edge.
TEST(Canvas, PixelsComeOutStraightWithTheirColourBledOutwards) {
    Canvas c(8, 4);
    c.fill(RoundedRect{{0, 0, 4, 4}, 0}, rgb(0xff0000));
    c.fill(RoundedRect{{0, 0, 2, 4}, 0}, rgb(0x0000ff, 0.5f));
    const auto px = c.toRgba8();
    auto at = [&](int x, int y, int ch) { return static_cast<int>(px[static_cast<std::size_t>((y * 8 + x) * 4 + ch)]); };
    EXPECT_EQ(at(3, 1, 0), 255);
    EXPECT_EQ(at(3, 1, 3), 255);
    EXPECT_NEAR(at(0, 1, 0), 128, 1);  // half blue over red, opaque
    EXPECT_NEAR(at(0, 1, 2), 128, 1);
    EXPECT_EQ(at(4, 1, 3), 0);  // transparent ...
    EXPECT_EQ(at(4, 1, 0), 255);  // ... but red
    EXPECT_EQ(at(5, 1, 0), 255);
    EXPECT_EQ(at(7, 1, 0), 0);  // beyond two rings: untouched
}
