// The game's icon: a square of the game's own bubbles on transparency at
// every size of the icon theme.
#include "art/AppIconArt.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "art/BubbleArt.hpp"
#include "tests/art/TextureProbe.hpp"

namespace {

using Art::AppIconArt;
using Art::Texture;

TEST(AppIconArt, EverySizeIsCentredOnATransparentSquare) {
    for (const int size : AppIconArt::kThemeSizes) {
        SCOPED_TRACE(size);
        const Texture t = AppIconArt::icon(size);
        ASSERT_EQ(t.width, size);
        ASSERT_EQ(t.height, size);
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(t.at(x, y).a, 0) << "corner " << x << "," << y;
        }
        const ArtProbe::Ink ink = ArtProbe::inkOf(t, t.frames[0]);
        EXPECT_GE(ink.width(), size * 8 / 10) << "the bubbles fill the square";
        EXPECT_LE(std::abs(ink.x0 - (size - 1 - ink.x1)), std::max(1, size / 32)) << "centred left to right";
    }
}

// From 32 pixels up three bubbles of the game (yellow on red and blue), below
// that one red one: of the game's eight bubbles, each spot's colour is
// nearest the one meant there.
TEST(AppIconArt, ItsBubblesAreTheGames) {
    struct Spot {
        float x, y;  // centre, as a share of the size
        int colour;  // BubbleArt index
    };
    constexpr int kRed = 0, kYellow = 2, kBlue = 5;
    const std::vector<Spot> cluster{{0.5f, 0.31f, kYellow}, {0.28f, 0.69f, kRed}, {0.72f, 0.69f, kBlue}};
    const std::vector<Spot> single{{0.5f, 0.5f, kRed}};
    std::vector<Art::Rgba> bubbleMeans;
    for (int i = 0; i < Art::BubbleArt::kColors; ++i) {
        const Texture b = Art::BubbleArt::bubble(i);
        bubbleMeans.push_back(ArtProbe::meanColor(b, b.frames[0]));
    }
    for (const int size : {16, 24, 32, 64, 512}) {
        SCOPED_TRACE(size);
        const Texture t = AppIconArt::icon(size);
        for (const Spot& s : size < 32 ? single : cluster) {
            const int half = std::max(1, size / 10);
            const Art::FrameRect r{static_cast<int>(s.x * size) - half, static_cast<int>(s.y * size) - half, 2 * half,
                                   2 * half};
            const Art::Rgba seen = ArtProbe::meanColor(t, r);
            int nearest = -1;
            float best = 1e9f;
            for (int i = 0; i < Art::BubbleArt::kColors; ++i) {
                const float d = Art::deltaE(seen, bubbleMeans[static_cast<std::size_t>(i)]);
                if (d < best) best = d, nearest = i;
            }
            EXPECT_EQ(nearest, s.colour) << Art::BubbleArt::styles()[static_cast<std::size_t>(s.colour)].color;
        }
    }
}

}  // namespace
