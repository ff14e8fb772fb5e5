#include "art/GlyphFont.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "art/ArtLibrary.hpp"
#include "core/Log.hpp"
#include "tests/art/TextureProbe.hpp"

using Art::GlyphFont;
using Art::Texture;

namespace {

// The width table must describe what is drawn: each glyph's ink is centred
// on its cell and no wider than its width plus the outline on both sides,
// wide glyphs have wide entries (the table is in the set's order), and a
// line of text laid out by the table keeps its letters apart.
void checkFont(const Texture& t) {
    SCOPED_TRACE(t.name);
    ASSERT_EQ(t.glyphWidths.size(), static_cast<std::size_t>(GlyphFont::kGlyphCount));
    ASSERT_EQ(t.frames.size(), static_cast<std::size_t>(GlyphFont::kGlyphCount));
    const float scale = t.pixelScale();
    double sumInk = 0, sumWidth = 0, sumInkWidth = 0, sumInk2 = 0, sumWidth2 = 0;
    for (int i = 0; i < GlyphFont::kGlyphCount; ++i) {
        const char c = GlyphFont::kCharacters[static_cast<std::size_t>(i)];
        SCOPED_TRACE(std::string(1, c));
        const float w = t.glyphWidths[static_cast<std::size_t>(i)];
        EXPECT_GT(w, 3.0f);
        EXPECT_LT(w, GlyphFont::kCellDesignSize);
        const Art::FrameRect& f = t.frames[static_cast<std::size_t>(i)];
        const ArtProbe::Ink ink = ArtProbe::inkOf(t, f, 128);
        if (c == ' ') {
            EXPECT_TRUE(ink.empty());
            continue;
        }
        ASSERT_FALSE(ink.empty());
        const float inkWidth = static_cast<float>(ink.width()) / scale;
        const float inkCentre = (static_cast<float>(ink.x0 + ink.x1 + 1) * 0.5f) / scale;
        EXPECT_LE(inkWidth, w + 2.0f);
        EXPECT_NEAR(inkCentre, GlyphFont::kCellDesignSize * 0.5f, 0.25f * w + 1.0f);
        EXPECT_GE(ink.x0, 1);
        EXPECT_LE(ink.x1, f.width - 2);
        sumInk += inkWidth;
        sumWidth += w;
        sumInkWidth += static_cast<double>(inkWidth) * w;
        sumInk2 += static_cast<double>(inkWidth) * inkWidth;
        sumWidth2 += static_cast<double>(w) * w;
    }
    const double n = GlyphFont::kGlyphCount - 1;  // all but the space
    const double cov = sumInkWidth / n - (sumInk / n) * (sumWidth / n);
    const double correlation = cov / std::sqrt((sumInk2 / n - std::pow(sumInk / n, 2)) * (sumWidth2 / n - std::pow(sumWidth / n, 2)));
    EXPECT_GT(correlation, 0.85);
    const auto width = [&](char c) { return t.glyphWidths[GlyphFont::kCharacters.find(c)]; };
    EXPECT_GT(width('W'), 1.5f * width('I'));
    EXPECT_GT(width('M'), width('.'));
}

}  // namespace

TEST(GlyphFont, BothFontsHaveAllGlyphsAndTruthfulWidths) {
    Art::ArtLibrary library;
    EXPECT_FALSE(library.glyphs().builtIn()) << "DejaVu Sans Bold from fonts-dejavu-core is expected";
    checkFont(library.texture("font1"));
    checkFont(library.texture("font2"));
}

// Without the font file the game still has letters: a warning says why, and
// the built-in strokes meet the same rules.
TEST(GlyphFont, AMissingFontFileFallsBackToBuiltInLetters) {
    std::vector<std::string> lines;
    Tavolin::Core::Utils::ScopedLogSink sink([&](Tavolin::Core::Utils::LogLevel, std::string_view text) { lines.emplace_back(text); });
    Art::ArtLibrary library({"/nonexistent/NoSuchFont.ttf"});
    checkFont(library.texture("font1"));
    EXPECT_TRUE(library.glyphs().builtIn());
    bool explained = false;
    for (const std::string& l : lines) explained = explained || (l.find("/nonexistent/NoSuchFont.ttf") != std::string::npos && l.find("built-in") != std::string::npos);
    EXPECT_TRUE(explained);
    EXPECT_EQ(library.texture("ScoreNum").frames.size(), 10u);
}

// The start-up lays text out before the sheets are drawn: the table it gets
// then is the one the sheet carries, with the font file and without it.
TEST(GlyphFont, WidthsWithoutTheSheetAreTheSheets) {
    for (const char* fontPath : {"", "/nonexistent/NoSuchFont.ttf"}) {
        Tavolin::Core::Utils::ScopedLogSink quiet([](Tavolin::Core::Utils::LogLevel, std::string_view) {});
        Art::ArtLibrary before({fontPath});
        Art::ArtLibrary drawn({fontPath});
        for (const char* font : {"font1", "font2"}) {
            SCOPED_TRACE(std::string(font) + " with font file \"" + fontPath + "\"");
            const std::vector<float> early = before.glyphWidths(font);
            EXPECT_EQ(early, drawn.texture(font).glyphWidths);
            EXPECT_EQ(early.size(), static_cast<std::size_t>(GlyphFont::kGlyphCount));
        }
        EXPECT_TRUE(before.glyphWidths("logo").empty());
    }
}
