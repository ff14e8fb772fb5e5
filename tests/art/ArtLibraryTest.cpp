#include "art/ArtLibrary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/BubbleArt.hpp"
#include "art/GlyphFont.hpp"
#include "core/Log.hpp"
#include "tests/art/TextureProbe.hpp"

using Art::ArtLibrary;
using Art::Texture;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {

struct LogLines {
    std::vector<std::string> lines;
    ScopedLogSink sink{[this](LogLevel, std::string_view text) { lines.emplace_back(text); }};
};

}  // namespace

// Every picture the pages, windows and the game view ask for by name, with
// its sheet layout.
TEST(ArtLibrary, TheGameFindsEveryPictureItNamesWithItsFrames) {
    struct Need {
        const char* name;
        int frames;
    };
    const Need needs[] = {
        {"color_1", 1}, {"color_2", 1}, {"color_3", 1}, {"color_4", 1}, {"color_5", 1}, {"color_6", 1},
        {"color_7", 1}, {"color_8", 1}, {"empty", 1}, {"ScoreNum", 10}, {"PopNum", 10}, {"LevelNum", 10},
        {"font1", 47}, {"font2", 47}, {"button_pause", 3}, {"button_sound", 3}, {"button_home", 3},
        {"button_wide_green", 3}, {"button_wide_red", 3}, {"button_green", 3}, {"button_focus_wide", 1},
        {"button_focus_round", 1}, {"icon_sound_off", 1}, {"launcher", 1}, {"aim_dot", 1},
        {"bottom_frame", 1}, {"bottom_bar", 1}, {"bottom_icon", 1}, {"background", 1}, {"field_frame", 1},
        {"panel_window", 1}, {"panel_tip", 1}, {"tip_left", 1}, {"tip_center", 1}, {"tip_right", 1},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.name);
        EXPECT_TRUE(ArtLibrary::hasTexture(n.name));
    }
    ArtLibrary library;
    for (const Need& n : needs) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(static_cast<int>(library.texture(n.name).frames.size()), n.frames);
    }
}

// One pass over every texture: sizes agree with each other, frames lie in
// the picture, something is drawn in every frame, and the picture is drawn
// at one to three times its size on the page.
TEST(ArtLibrary, EveryTextureIsWellFormed) {
    ArtLibrary library;
    std::size_t pixels = 0;
    for (const std::string& name : ArtLibrary::textureNames()) {
        SCOPED_TRACE(name);
        const Texture& t = library.texture(name);
        EXPECT_EQ(t.name, name);
        ASSERT_GT(t.width, 0);
        ASSERT_GT(t.height, 0);
        ASSERT_EQ(t.pixels.size(), static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
        EXPECT_LE(std::max(t.width, t.height), 2048);
        pixels += t.pixels.size() / 4;
        ASSERT_FALSE(t.frames.empty());
        EXPECT_LE(static_cast<int>(t.frames.size()), t.columns * t.rows);
        for (const Art::FrameRect& f : t.frames) {
            EXPECT_EQ(f.width, t.frames[0].width);
            EXPECT_EQ(f.height, t.frames[0].height);
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_LE(f.x + f.width, t.width);
            EXPECT_LE(f.y + f.height, t.height);
            const bool blank = name.starts_with("font") &&
                               static_cast<std::size_t>(&f - t.frames.data()) == Art::GlyphFont::kCharacters.find(' ');
            EXPECT_EQ(ArtProbe::inkOf(t, f, 8).empty(), blank);
        }
        EXPECT_GT(t.designWidth, 0);
        EXPECT_GT(t.designHeight, 0);
        // Square pixels: one scale for both axes.
        EXPECT_NEAR(t.designWidth / static_cast<float>(t.frames[0].width), t.designHeight / static_cast<float>(t.frames[0].height),
                    0.02f);
        EXPECT_GE(t.pixelScale(), 0.49f);  // only the soft backdrop goes below 1
        EXPECT_LE(t.pixelScale(), 3.01f);
    }
    // All of it together stays a modest part of the memory budget.
    EXPECT_LT(pixels * 4, std::size_t{20} << 20);
}

TEST(ArtLibrary, UnknownNamesAreLoggedOnceAndDrawNothing) {
    LogLines log;
    ArtLibrary library;
    const Texture& t = library.texture("color_9");
    EXPECT_EQ(t.name, "missing");
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.pixels, (std::vector<std::uint8_t>{0, 0, 0, 0}));
    library.texture("color_9");
    EXPECT_EQ(library.sound(14).samples.size(), 0u);
    EXPECT_EQ(library.sound(0).samples.size(), 0u);
    EXPECT_EQ(library.sound("TrumpetClip").samples.size(), 0u);
    library.prepare({"no_such_picture", "color_1"}, 2);
    EXPECT_EQ(library.texture("color_1").width, Art::BubbleArt::kPixels);
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_NE(log.lines[0].find("color_9"), std::string::npos);
    EXPECT_NE(log.lines[1].find("14"), std::string::npos);
    EXPECT_NE(log.lines[3].find("TrumpetClip"), std::string::npos);
    EXPECT_NE(log.lines[4].find("no_such_picture"), std::string::npos);
}

// Drawing is deterministic: again, after a release, and on several threads
// at once, the same name gives the same bytes.
TEST(ArtLibrary, PicturesAndSoundsAreTheSameEveryTimeAndOnAnyThread) {
    const std::vector<std::string> names{"color_3", "font1", "ScoreNum", "button_pause", "logo", "BurstClip", "BeginClip"};
    ArtLibrary one;
    std::vector<std::uint64_t> first;
    for (const std::string& n : names) {
        if (ArtLibrary::hasTexture(n)) {
            first.push_back(ArtProbe::hashOf(one.texture(n)));
            one.release(n);
            EXPECT_EQ(ArtProbe::hashOf(one.texture(n)), first.back()) << n;
        }
    }
    const auto burst = one.sound("BurstClip").samples;
    one.release("BurstClip");
    EXPECT_EQ(one.sound("BurstClip").samples, burst);

    ArtLibrary parallel;
    parallel.prepare(names, 4);
    std::size_t k = 0;
    for (const std::string& n : names) {
        if (ArtLibrary::hasTexture(n)) {
            EXPECT_EQ(ArtProbe::hashOf(parallel.texture(n)), first[k++]) << n;
        }
    }
    EXPECT_EQ(parallel.sound("BurstClip").samples, burst);
    EXPECT_EQ(parallel.sound(13).samples, one.sound("BeginClip").samples);
}

TEST(ArtLibrary, SoundsAreFoundByIdAndByName) {
    ArtLibrary library;
    const auto& names = ArtLibrary::soundNames();
    ASSERT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "ButtonClip");
    EXPECT_EQ(names[12], "BeginClip");
    EXPECT_EQ(names.back(), "music");
    for (int id = 1; id <= 13; ++id) {
        const Art::Sound& s = library.sound(id);
        EXPECT_EQ(s.id, id);
        EXPECT_EQ(&library.sound(names[static_cast<std::size_t>(id - 1)]), &s);
    }
    EXPECT_EQ(&library.music(), &library.sound("music"));
    EXPECT_TRUE(library.music().loops);
}

// Bringing a picture to another scale: area averages of premultiplied
// colour when smaller (a transparent pixel adds no colour), bilinear
// between pixel centres when larger, frames scaled along, and nothing done
// within 5% of the picture's own scale.
TEST(ArtRescale, AveragesWhenSmallerInterpolatesWhenLargerKeepsWhenClose) {
    Texture t;
    t.width = 4;
    t.height = 2;
    // Left half: opaque red and transparent; right half: opaque blue twice.
    t.pixels = {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255, 0, 0, 255, 255,
                255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255, 0, 0, 255, 255};
    t.designWidth = 1;  // a sheet of two frames, two pixels per design unit
    t.designHeight = 1;
    t.columns = 2;
    t.frames = {{0, 0, 2, 2}, {2, 0, 2, 2}};

    const Texture half = Art::rescaled(t, 1.0f);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixels, (std::vector<std::uint8_t>{255, 0, 0, 128, 0, 0, 255, 255}));
    ASSERT_EQ(half.frames.size(), 2u);
    EXPECT_EQ(half.frames[1].x, 1);
    EXPECT_EQ(half.frames[1].width, 1);
    EXPECT_FLOAT_EQ(half.pixelScale(), 1.0f);

    const Texture twice = Art::rescaled(half, 2.0f);
    ASSERT_EQ(twice.width, 4);
    ASSERT_EQ(twice.height, 2);
    // Across the row: red, then blends a quarter and three quarters of the
    // way to blue (premultiplied: the half-transparent red weighs half),
    // then blue.
    const std::vector<std::uint8_t> row{255, 0, 0, 128, 153, 0, 102, 160, 37, 0, 218, 223, 0, 0, 255, 255};
    EXPECT_EQ(std::vector<std::uint8_t>(twice.pixels.begin(), twice.pixels.begin() + 16), row);
    EXPECT_EQ(std::vector<std::uint8_t>(twice.pixels.begin() + 16, twice.pixels.end()), row);

    EXPECT_EQ(Art::rescaled(t, 2.08f).pixels, t.pixels);
    EXPECT_EQ(Art::rescaled(t, 0).pixels, t.pixels);
}

// A library made at a scale hands out what rescaling its own drawing gives,
// drawn on demand or prepared on threads; take() hands a picture over and
// the library draws it anew when asked again.
TEST(ArtRescale, ALibraryAtAScaleGivesTheRescaledDrawings) {
    const std::vector<std::string> names{"background", "button_wide_green", "ScoreNum", "color_2"};
    Art::ArtOptions onePixel;
    onePixel.pixelsPerDesignUnit = 1.0f;
    ArtLibrary own;
    ArtLibrary scaled(onePixel);
    ArtLibrary prepared(onePixel);
    prepared.prepare(names, 2);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        const Texture expect = Art::rescaled(own.texture(n), 1.0f);
        EXPECT_NEAR(expect.pixelScale(), 1.0f, 0.01f);
        for (ArtLibrary* lib : {&scaled, &prepared}) {
            const Texture& t = lib->texture(n);
            EXPECT_EQ(t.width, expect.width);
            EXPECT_EQ(t.frames.size(), expect.frames.size());
            EXPECT_EQ(ArtProbe::hashOf(t), ArtProbe::hashOf(expect));
        }
        const Texture taken = scaled.take(n);
        EXPECT_EQ(ArtProbe::hashOf(taken), ArtProbe::hashOf(expect));
        EXPECT_EQ(ArtProbe::hashOf(scaled.texture(n)), ArtProbe::hashOf(expect)) << "drawn again after take()";
    }
    EXPECT_EQ(scaled.take("no_such_picture").name, "missing");
}
