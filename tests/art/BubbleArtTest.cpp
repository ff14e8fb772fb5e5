#include "art/BubbleArt.hpp"

#include <gtest/gtest.h>

#include "art/Mask.hpp"
#include "tests/art/TextureProbe.hpp"

using Art::BubbleArt;
using Art::Texture;

// The eight colours must be told apart at a glance: the mean colours of
// any two bubbles are far apart in L*a*b* (20 is "another colour").
TEST(BubbleArt, TheEightColoursAreClearlyDistinct) {
    std::vector<Art::Rgba> means;
    for (int i = 0; i < BubbleArt::kColors; ++i) {
        const Texture t = BubbleArt::bubble(i);
        EXPECT_EQ(t.name, "color_" + std::to_string(i + 1));
        means.push_back(ArtProbe::meanColor(t, t.frames[0]));
    }
    for (int a = 0; a < BubbleArt::kColors; ++a) {
        for (int b = a + 1; b < BubbleArt::kColors; ++b) {
            EXPECT_GT(Art::deltaE(means[static_cast<std::size_t>(a)], means[static_cast<std::size_t>(b)]), 25.0f)
                << BubbleArt::styles()[static_cast<std::size_t>(a)].color << " / " << BubbleArt::styles()[static_cast<std::size_t>(b)].color;
        }
    }
}

// Colour-blind players go by the symbols: no two may be alike. Overlap of
// two symbols (intersection over union of their masks) stays well below 1.
TEST(BubbleArt, EachColourHasItsOwnSymbol) {
    constexpr int kSize = 64;
    std::vector<Art::Mask> masks;
    for (int i = 0; i < BubbleArt::kColors; ++i) {
        Art::Mask m(kSize, kSize);
        m.fill(BubbleArt::symbol(i, {kSize * 0.5f, kSize * 0.5f}, kSize * 0.4f));
        EXPECT_GT(m.area(), kSize * kSize * 0.08) << BubbleArt::styles()[static_cast<std::size_t>(i)].symbol;
        masks.push_back(std::move(m));
    }
    for (int a = 0; a < BubbleArt::kColors; ++a) {
        for (int b = a + 1; b < BubbleArt::kColors; ++b) {
            double both = 0, either = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const float va = masks[static_cast<std::size_t>(a)].at(x, y), vb = masks[static_cast<std::size_t>(b)].at(x, y);
                    both += std::min(va, vb);
                    either += std::max(va, vb);
                }
            }
            EXPECT_LT(both / either, 0.72) << BubbleArt::styles()[static_cast<std::size_t>(a)].symbol << " / "
                                          << BubbleArt::styles()[static_cast<std::size_t>(b)].symbol;
        }
    }
}

// A round ball: solid in the middle, clear in the corners; the symbol reads
// lighter than the body around it.
TEST(BubbleArt, BallsAreRoundWithALightSymbol) {
    for (int i = 0; i < BubbleArt::kColors; ++i) {
        SCOPED_TRACE(BubbleArt::styles()[static_cast<std::size_t>(i)].color);
        const Texture t = BubbleArt::bubble(i);
        const int c = t.width / 2;
        EXPECT_EQ(t.at(c, c).a, 255);
        EXPECT_EQ(t.at(2, 2).a, 0);
        EXPECT_EQ(t.at(t.width - 3, t.height - 3).a, 0);
        EXPECT_EQ(t.at(c, t.height - 4).a, 255);  // the rim reaches the edge
        // Lightness inside the symbol against a ring of body around it.
        Art::Mask symbol(t.width, t.height);
        symbol.fill(BubbleArt::symbol(i, {static_cast<float>(c), static_cast<float>(c) + 0.05f * 58}, 0.42f * 58));
        double inside = 0, inWeight = 0, body = 0, bodyWeight = 0;
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const auto p = t.at(x, y);
                const double luma = 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
                const double dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
                if (symbol.at(x, y) > 0.99f) {
                    inside += luma;
                    inWeight += 1;
                } else if (symbol.at(x, y) == 0 && d < 46 && d > 30 && y > c) {
                    body += luma;
                    bodyWeight += 1;
                }
            }
        }
        ASSERT_GT(inWeight, 0);
        ASSERT_GT(bodyWeight, 0);
        EXPECT_GT(inside / inWeight, body / bodyWeight + 25);
    }
    const Texture empty = BubbleArt::emptyBall();
    EXPECT_EQ(empty.name, "empty");
    EXPECT_LT(empty.at(empty.width / 2, empty.height / 2).a, 64);  // a faint placeholder
}
