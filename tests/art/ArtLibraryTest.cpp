#include "art/ArtLibrary.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art/BubbleArt.hpp"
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
        {"font1", 41}, {"font2", 41}, {"button_pause", 3}, {"button_sound", 3}, {"button_home", 3},
        {"button_wide_green", 3}, {"button_green", 3}, {"icon_sound_off", 1}, {"launcher", 1},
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
            const bool blank = name.starts_with("font") && &f == &t.frames.back();  // the space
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
