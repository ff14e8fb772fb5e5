#include "engine/services/Files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/services/ServiceTestSupport.hpp"

using Engine::Files;
using Engine::XdgEnvironment;
using ServiceTest::FullDisk;
using ServiceTest::listDir;
using ServiceTest::LogCapture;
using ServiceTest::TempDir;
namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FilesPaths, FollowTheXdgRulesAndTheOverride) {
    struct Case {
        const char* name;
        XdgEnvironment env;
        std::optional<fs::path> override;
        fs::path data;
        fs::path cache;
    };
    const std::vector<Case> cases = {
        {"defaults under home", {"", "", "/home/ann"}, {}, "/home/ann/.local/share/bubbles",
         "/home/ann/.cache/bubbles/Resources"},
        {"xdg variables", {"/xdg/data", "/xdg/cache", "/home/ann"}, {}, "/xdg/data/bubbles",
         "/xdg/cache/bubbles/Resources"},
        {"relative xdg values are ignored", {"rel/data", "./cache", "/home/ann"}, {},
         "/home/ann/.local/share/bubbles", "/home/ann/.cache/bubbles/Resources"},
        {"trailing slashes", {"/xdg/data/", "/xdg/cache//", "/home/ann"}, {}, "/xdg/data/bubbles",
         "/xdg/cache/bubbles/Resources"},
        {"the override holds everything", {"/xdg/data", "/xdg/cache", "/home/ann"}, fs::path("/tmp/run1/"),
         "/tmp/run1", "/tmp/run1/Resources"},
        {"an empty override is no override", {"/xdg/data", "/xdg/cache", "/home/ann"}, fs::path(""),
         "/xdg/data/bubbles", "/xdg/cache/bubbles/Resources"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Files files = Files::resolve(c.env, c.override);
        EXPECT_EQ(files.dataDir(), c.data);
        EXPECT_EQ(files.cacheDir(), c.cache);
        EXPECT_EQ(files.prefsPath().parent_path(), c.data);
    }

    // A relative override is taken from the current directory.
    const Files relative = Files::resolve({}, fs::path("state"));
    EXPECT_EQ(relative.dataDir(), (fs::current_path() / "state").lexically_normal());

    // No home and no XDG variables: still a usable absolute place, with a warning.
    LogCapture log;
    const Files homeless = Files::resolve({"", "", ""}, std::nullopt);
    EXPECT_TRUE(homeless.dataDir().is_absolute());
    EXPECT_TRUE(log.contains("no usable home directory"));
}

TEST(FilesDirectories, AreCreatedWithTheirParentsOrReportedAsImpossible) {
    TempDir dir;
    const Files files(dir / "a" / "b" / "data", dir / "c" / "Resources");
    EXPECT_TRUE(files.ensureDirectories());
    EXPECT_TRUE(fs::is_directory(files.dataDir()));
    EXPECT_TRUE(fs::is_directory(files.cacheDir()));
    EXPECT_TRUE(files.ensureDirectories()) << "existing directories are fine";

    std::ofstream(dir / "plain") << "x";
    LogCapture log;
    EXPECT_FALSE(Files::ensureDirectory(dir / "plain"));
    EXPECT_FALSE(Files::ensureDirectory(dir / "plain" / "below"));
    EXPECT_TRUE(log.contains("cannot create directory"));
}

TEST(FilesAtomicWrite, ReplacesTheWholeFileAndLeavesNothingElse) {
    TempDir dir;
    const fs::path target = dir / "icon.png";
    EXPECT_TRUE(Files::writeAtomic(target, std::string_view("first")));
    EXPECT_EQ(readText(target), "first");
    const std::vector<std::uint8_t> binary = {0, 1, 2, 0, 255};
    EXPECT_TRUE(Files::writeAtomic(target, binary));
    EXPECT_EQ(readText(target), std::string("\0\1\2\0\xff", 5));
    EXPECT_TRUE(Files::writeAtomic(target, std::string_view()));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"icon.png"}) << "no temporary files left";
}

TEST(FilesAtomicWrite, AFailedWriteKeepsTheOldFileAndLeavesNoPartialOne) {
    TempDir dir;
    const fs::path target = dir / "picture.png";
    ASSERT_TRUE(Files::writeAtomic(target, std::string_view("the complete old picture")));
    LogCapture log;
    {
        const FullDisk full(1024);
        EXPECT_FALSE(Files::writeAtomic(target, std::string(64 * 1024, 'n')));
        EXPECT_FALSE(Files::writeAtomic(dir / "new.png", std::string(64 * 1024, 'n')));
    }
    EXPECT_TRUE(log.contains("cannot write"));
    EXPECT_EQ(readText(target), "the complete old picture");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"picture.png"}) << "no partial or temporary file";

    log.clear();
    EXPECT_FALSE(Files::writeAtomic(dir / "missing-dir" / "x.png", std::string_view("x")));
    EXPECT_TRUE(log.contains("cannot write"));
}

TEST(FilesRead, ReturnsWholeFilesWithinTheLimitAndNothingOtherwise) {
    TempDir dir;
    ASSERT_TRUE(Files::writeAtomic(dir / "ten", std::string_view("0123456789")));
    ASSERT_TRUE(Files::writeAtomic(dir / "empty", std::string_view()));
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        std::size_t limit;
        std::optional<std::string> expected;
        const char* logFragment;  // null: no log line expected
    };
    const std::vector<Case> cases = {
        {"ten", 10, "0123456789", nullptr},
        {"ten", 100000, "0123456789", nullptr},
        {"ten", 9, std::nullopt, "larger than 9 bytes"},
        {"empty", 0, "", nullptr},
        {"missing", 100, std::nullopt, nullptr},  // a cache miss is not a problem
        {"folder", 100, std::nullopt, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        LogCapture log;
        const auto got = Files::readFile(dir / c.name, c.limit);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.expected);
        }
        if (c.logFragment) {
            EXPECT_TRUE(log.contains(c.logFragment));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
    }
}

}  // namespace
