#include "art/Canvas.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "art/Gradient.hpp"
#include "art/Texture.hpp"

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

// Drawing band by band gives exactly the pixels of drawing the whole
// canvas, for every operation the art uses: fills with gradients, soft
// fills whose blur is made on a coarser mask, clips, masks, canvases drawn
// in (also a band of the same rows) and turned, and the dither; and sheets
// made cell by cell equal the sheet drawn whole.
TEST(Canvas, BandsAndCellsGiveThePixelsOfTheWholeCanvas) {
    const int w = 61, h = 83;
    Canvas sprite(14, 14);
    sprite.fill(Circle{{7, 7}, 6}, rgb(0x33cc66));
    Mask stencil(20, 20);
    stencil.fill(Ring{{10, 10}, 8, 2});
    auto paint = [&](Canvas& c) {
        c.fill(RoundedRect{{2, 3, 58, 80}, 9}, LinearGradient{{0, 0}, {0, 83}, Gradient{rgb(0x203080), withAlpha(rgb(0xa040c0), 0.7f)}});
        c.fillSoft(Ellipse{{30, 40}, 22, 30, 0.3f}, 12, withAlpha(rgb(0xffffff), 0.4f));  // coarse mask
        c.fillSoft(Circle{{20, 60}, 9}, 2, RoundedRect{{0, 55, 61, 83}, 0}, rgb(0xffcc00), 0.8f);
        c.shadow(Circle{{45, 20}, 8}, {1, 3}, 3, withAlpha(rgb(0x000000), 0.5f));
        c.fillMask(stencil, 30, 50, rgb(0xff0000));
        Canvas band = Canvas::like(c);
        band.fill(RoundedRect{{0, 30, 61, 50}, 0}, rgb(0x00ffff));
        band.clip(Circle{{30, 40}, 25});
        c.draw(band, 0, 0, 0.6f);
        c.draw(sprite, 5, 64);
        c.drawTransformed(sprite, 0, 0, 14, 14, {40, 70}, 0.7f, 0.5f);
        c.clip(RoundedRect{{1, 1, 60, 82}, 12});
    };
    Canvas whole(w, h);
    paint(whole);
    for (const bool dither : {false, true}) {
        const Texture banded = Texture::drawn("t", w, h, 1, 1, dither, paint);
        EXPECT_EQ(banded.pixels, whole.toRgba8(dither)) << (dither ? "dithered" : "plain");
    }
    for (const int rows : {1, 7, 40}) {
        SCOPED_TRACE(rows);
        Canvas band(w, h, 20, rows);
        paint(band);
        for (int y = 20; y < 20 + rows; ++y) {
            for (int x = 0; x < w; ++x) {
                const Premul a = band.pixel(x, y), b = whole.pixel(x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << ", " << y;
            }
        }
        EXPECT_EQ(band.pixel(5, 19).a, 0.0f) << "rows not held read as transparent";
    }

    auto cell = [&](int i, Canvas& c) { c.fill(Circle{{10, 12}, 6.0f + static_cast<float>(i)}, rgb(0x2040ff + i * 0x101000)); };
    Canvas sheet(3 * 20, 2 * 24);
    for (int i = 0; i < 6; ++i) {
        Canvas one(20, 24);
        cell(i, one);
        sheet.draw(one, (i % 3) * 20, (i / 3) * 24);
    }
    const Texture cells = Texture::cells("s", 20, 24, 3, 2, 10, 12, cell);
    EXPECT_EQ(cells.pixels, Texture::sheet("s", sheet, 3, 2, 10, 12).pixels);
    ASSERT_EQ(cells.frames.size(), 6u);
    EXPECT_EQ(cells.frames[4].x, 20);
    EXPECT_EQ(cells.frames[4].y, 24);
}
