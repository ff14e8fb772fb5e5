#include "art/DigitArt.hpp"

#include <gtest/gtest.h>

#include <set>

#include "art/ArtLibrary.hpp"
#include "tests/art/TextureProbe.hpp"

// Each set: ten cells in one row, digit d in cell d, every digit drawn,
// clear of its cell's edges (so linear filtering never picks up a
// neighbour), centred, and no two digits alike.
TEST(DigitArt, EverySetHasTenDistinctCentredDigits) {
    Art::ArtLibrary library;
    for (const Art::DigitArt::SetInfo& set : Art::DigitArt::sets()) {
        SCOPED_TRACE(std::string(set.name));
        const Art::Texture& t = library.texture(set.name);
        ASSERT_EQ(t.frames.size(), 10u);
        EXPECT_EQ(t.columns, 10);
        EXPECT_EQ(t.rows, 1);
        EXPECT_FLOAT_EQ(t.designWidth, set.cellWidth);
        EXPECT_FLOAT_EQ(t.designHeight, set.cellHeight);
        std::set<std::uint64_t> looks;
        for (int d = 0; d < 10; ++d) {
            const Art::FrameRect& f = t.frames[static_cast<std::size_t>(d)];
            EXPECT_EQ(f.x, d * f.width);
            const ArtProbe::Ink ink = ArtProbe::inkOf(t, f, 1);
            ASSERT_FALSE(ink.empty()) << d;
            EXPECT_GE(ink.x0, 1) << d;
            EXPECT_GE(ink.y0, 1) << d;
            EXPECT_LE(ink.x1, f.width - 2) << d;
            EXPECT_LE(ink.y1, f.height - 2) << d;
            // Solid ink is centred across the cell and fills most of its height.
            const ArtProbe::Ink solid = ArtProbe::inkOf(t, f, 128);
            EXPECT_NEAR((solid.x0 + solid.x1) * 0.5, f.width * 0.5, f.width * 0.12) << d;
            EXPECT_GT(solid.height(), f.height / 2) << d;
            std::uint64_t h = 1469598103934665603ull;
            for (int y = 0; y < f.height; ++y) {
                for (int x = 0; x < f.width; ++x) h = (h ^ t.at(f.x + x, y).a) * 1099511628211ull;
            }
            looks.insert(h);
        }
        EXPECT_EQ(looks.size(), 10u);
    }
    EXPECT_TRUE(Art::DigitArt::digits("HighNum", library.glyphs()).pixels.empty());
}
