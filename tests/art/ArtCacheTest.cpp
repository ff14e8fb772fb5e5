// The menu's picture cache: a first start draws and writes, a later one
// reads and draws nothing, the same pictures; a damaged or stale file is
// drawn again and written anew with one log line; an unwritable folder
// costs the cache, not the pictures.
#include "art/ArtCache.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "art/ArtLibrary.hpp"
#include "core/Log.hpp"

using Art::ArtCache;
using Art::ArtLibrary;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;
namespace fs = std::filesystem;

namespace {

// Small pictures, one with frames, one with letters and glyph widths, and a
// sound (not cached).
const std::vector<std::string> kNames{"color_3", "button_sound", "font2", "icon_sound_off", "ButtonClip"};
constexpr float kScale = 1.0f;

class ArtCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bubbles-art-cache-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One start: a fresh library made ready through the cache.
    std::unique_ptr<ArtLibrary> start(const ArtCache& cache) {
        Art::ArtOptions o;
        o.pixelsPerDesignUnit = kScale;
        auto art = std::make_unique<ArtLibrary>(o);
        cache.prepare(*art, kNames, 2);
        return art;
    }
    std::size_t warnings(const std::string& needle) const {
        std::size_t n = 0;
        for (const auto& l : log) n += l.find(needle) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::vector<std::string> log;
    ScopedLogSink sink{[this](LogLevel, std::string_view text) { log.emplace_back(text); }};
};

}  // namespace

TEST_F(ArtCacheTest, ALaterStartReadsTheSamePicturesAndDrawsNothing) {
    const ArtCache cache(dir, kScale, "test-a");
    const auto first = start(cache);
    EXPECT_EQ(first->drawnCount(), 4u);
    ASSERT_TRUE(fs::exists(cache.file()));
    EXPECT_TRUE(log.empty()) << log.front();  // a first start says nothing

    const auto later = start(cache);
    EXPECT_EQ(later->drawnCount(), 0u);
    for (const std::string& name : kNames) {
        if (!ArtLibrary::hasTexture(name)) continue;
        SCOPED_TRACE(name);
        const Art::Texture* a = first->made(name);
        const Art::Texture* b = later->made(name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->pixels, b->pixels);
        EXPECT_EQ(a->width, b->width);
        EXPECT_EQ(a->height, b->height);
        EXPECT_EQ(a->designWidth, b->designWidth);
        EXPECT_EQ(a->frames.size(), b->frames.size());
        EXPECT_EQ(a->glyphWidths, b->glyphWidths);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(ArtCacheTest, ADamagedOrStaleFileIsDrawnAgainWithOneLogLine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* line;
    };
    const auto flipByte = [](std::uintmax_t at) {
        return [at](const fs::path& f) {
            std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
            io.seekg(static_cast<std::streamoff>(at));
            const char c = static_cast<char>(io.get());
            io.seekp(static_cast<std::streamoff>(at));
            io.put(static_cast<char>(c ^ 0x20));
        };
    };
    const Case cases[] = {
        {"a pixel changed", flipByte(20000), "is damaged"},
        {"the header changed", flipByte(9), "is damaged"},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, "is damaged"},
        {"emptied", [](const fs::path& f) { fs::resize_file(f, 0); }, "is damaged"},
        {"of other pictures",
         [](const fs::path& f) {
             // What another build would have left: the same name, fewer pictures.
             Art::ArtOptions o;
             o.pixelsPerDesignUnit = kScale;
             ArtLibrary other(o);
             other.prepare({"color_3"}, 1);
             ArtCache(f.parent_path(), kScale, "test-a").store(other, {"color_3"});
         },
         "was made for other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        const ArtCache cache(dir, kScale, "test-a");
        start(cache);
        c.spoil(cache.file());
        log.clear();
        const auto again = start(cache);
        EXPECT_EQ(again->drawnCount(), 4u);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(warnings(c.line), 1u);
        // Written anew: the next start reads it.
        log.clear();
        EXPECT_EQ(start(cache)->drawnCount(), 0u);
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(ArtCacheTest, OtherDrawingCodeAndScalesKeepFilesOfTheirOwn) {
    const ArtCache a(dir, kScale, "test-a");
    const ArtCache b(dir, kScale, "test-b");
    const ArtCache twice(dir, 2.0f, "test-b");
    EXPECT_NE(a.file(), b.file());
    EXPECT_NE(b.file(), twice.file());
    start(a);
    EXPECT_EQ(start(b)->drawnCount(), 4u);  // its own first start
    EXPECT_FALSE(fs::exists(a.file()));     // the other code's file is gone
    EXPECT_TRUE(fs::exists(b.file()));
    EXPECT_TRUE(log.empty());
}

TEST_F(ArtCacheTest, AFolderThatCannotBeWrittenCostsOnlyTheCache) {
    fs::create_directories(dir.parent_path());
    std::ofstream(dir).put('x');  // a file where the folder should be
    const ArtCache cache(dir / "art", kScale, "test-a");
    const auto art = start(cache);
    EXPECT_EQ(art->drawnCount(), 4u);
    EXPECT_NE(art->made("color_3"), nullptr);
    EXPECT_EQ(warnings("art cache: cannot write"), 1u);
    fs::remove(dir);
}
