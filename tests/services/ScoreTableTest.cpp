// The table of the best runs, on disk and in memory: order, the tenth place,
// ties, damaged rows, names in any UTF-8, and the name offered first.
#include "engine/services/ScoreTable.hpp"
#include "engine/services/SqliteScoreTable.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "data/GameData.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

using Engine::ScoreEntry;
using Engine::ScoreTable;

// Flattens the table to its scores in table order, so one comparison checks both the sorting and
// the number of rows.
std::vector<int> scores(const ScoreTable& t) {
    std::vector<int> out;
    for (const ScoreEntry& e : t.entries()) out.push_back(e.score);
    return out;
}

// Writes through a connection of its own, past the table's checks, so a test can plant rows that
// offer() would refuse. A failed ASSERT leaves only this helper, not the calling test. The error
// text is allocated by SQLite and has to go back through sqlite3_free, which accepts null.
void sql(const std::filesystem::path& file, const char* text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class ScoreTableTest : public ::testing::TestWithParam<bool> {
protected:
    // The table under test; a restart opens the file again (the memory twin
    // lives on, as it would in one session).
    ScoreTable& table() {
        if (!current) {
            if (GetParam()) {
                current = std::make_unique<Engine::SqliteScoreTable>(dir / "settings.sqlite3");
            } else {
                current = std::make_unique<Engine::MemoryScoreTable>();
            }
        }
        return *current;
    }
    void restart() {
        // Only drops the object; the next table() call reopens the file. References taken from
        // table() before this are dead on disk.
        if (GetParam()) current.reset();
    }

    // Declared before the table so that it is destroyed after it: the database is closed by the
    // time its directory is removed.
    ServiceTest::TempDir dir;
    std::unique_ptr<ScoreTable> current;
};

TEST_P(ScoreTableTest, TenBestInOrderTiesByDateAndAWeakerEleventhStaysOut) {
    const int runs[] = {300, 900, 100, 700, 500, 800, 200, 600, 400, 1000};
    for (int i = 0; i < 10; ++i) {
        // offer() returns the zero-based place taken, or -1 when the run stays out. These go in
        // unsorted: 300 takes place 0, 900 then takes 0, 100 takes 2.
        EXPECT_GE(table().offer({"p" + std::to_string(i), runs[i], 1 + i, 1000 + i}), 0);
    }
    restart();
    EXPECT_EQ(scores(table()), (std::vector<int>{1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}));
    // Weaker than the tenth, and equal to it: neither enters.
    EXPECT_FALSE(table().wouldEnter(100));
    EXPECT_EQ(table().offer({"late", 50, 3, 5000}), -1);
    // Ties p2's 100, but its date 5000 is later than p2's 1002, so it would rank eleventh.
    EXPECT_EQ(table().offer({"tie", 100, 3, 5000}), -1);
    EXPECT_EQ(table().entries().size(), 10u);
    EXPECT_EQ(table().entries().back().name, "p2");
    // Equal to the fifth: behind it (later date), the last one goes.
    EXPECT_TRUE(table().wouldEnter(600));
    // 1000, 900, 800, 700 and p7's 600 stay ahead, giving index 5. p2's 100 drops off, which
    // leaves 200 as the last score.
    EXPECT_EQ(table().offer({"same", 600, 4, 6000}), 5);
    restart();
    const std::vector<ScoreEntry> t = table().entries();
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t[4].name, "p7");
    EXPECT_EQ(t[5], (ScoreEntry{"same", 600, 4, 6000}));
    EXPECT_EQ(t.back().score, 200);
}

TEST_P(ScoreTableTest, NamesInAnyUtf8AreKeptAsGivenAndBrokenOnesRefused) {
    const std::vector<std::string> names = {"Zoë", "Łukasz", "山田太郎", "🙂🎈", "", "a b-c.d"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Scores rise with the index, so the table holds the names in reverse of this list.
        EXPECT_GE(table().offer({names[i], 100 + static_cast<int>(i), 1, 10}), 0);
    }
    ServiceTest::LogCapture log;
    // In turn: a byte UTF-8 never uses, a lead byte with nothing after it, an encoded surrogate,
    // an overlong slash, and 65 characters, which is too long. A score of 5000 would top the
    // table, so only the name can keep these out.
    for (const std::string& bad : {std::string("\xff"), std::string("a\xc3"), std::string("\xed\xa0\x80"),
                                  std::string("\xc0\xaf"), std::string(65, 'x')}) {
        EXPECT_EQ(table().offer({bad, 5000, 1, 10}), -1);
    }
    EXPECT_EQ(log.lines().size(), 5u);
    // Only six rows are in, so there is room: the values themselves are refused, not the rank.
    EXPECT_EQ(table().offer({"x", -1, 1, 10}), -1);
    EXPECT_EQ(table().offer({"x", 1, 0, 10}), -1);
    restart();
    std::vector<std::string> back;
    for (const ScoreEntry& e : table().entries()) back.push_back(e.name);
    EXPECT_EQ(back, (std::vector<std::string>{"a b-c.d", "", "🙂🎈", "山田太郎", "Łukasz", "Zoë"}));
}

// The name entry gives a run its name once it is in the table: the row
// keeps its place; a run no longer there, or a bad name, changes nothing.
TEST_P(ScoreTableTest, ARenamedRunKeepsItsPlaceAndOnlyThatRowChanges) {
    // first and twin differ only in their date, so rename() has to compare that too to find the
    // right row.
    const ScoreEntry first{"sam", 500, 2, 100}, twin{"sam", 500, 2, 200}, other{"kim", 900, 4, 50};
    for (const ScoreEntry& e : {first, twin, other}) ASSERT_GE(table().offer(e), 0);
    EXPECT_TRUE(table().rename(twin, "Zoë 😀"));
    restart();
    std::vector<ScoreEntry> t = table().entries();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0], other);
    EXPECT_EQ(t[1], first);
    EXPECT_EQ(t[2], (ScoreEntry{"Zoë 😀", 500, 2, 200}));

    ServiceTest::LogCapture log;
    EXPECT_FALSE(table().rename(twin, "again")) << "it is no longer under its old name";
    // first is still in the table, so these three calls can fail only because of the new name.
    EXPECT_FALSE(table().rename(first, ""));
    EXPECT_FALSE(table().rename(first, "a\xc3"));
    EXPECT_FALSE(table().rename(first, std::string(65, 'x')));
    EXPECT_EQ(log.lines().size(), 4u);
    restart();
    EXPECT_EQ(table().entries(), t);
}

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, ScoreTableTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Disk" : "Memory"; });

TEST(SqliteScoreTableTest, DamagedRowsAreSkippedAndTheOthersKept) {
    ServiceTest::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    {
        // Creates the highscores table the inserts below rely on, and is closed at the end of the
        // block before they run.
        Engine::SqliteScoreTable t(file);
        for (int i = 1; i <= 4; ++i) t.offer({"ok" + std::to_string(i), i * 100, i, i});
    }
    // Each row breaks one rule; 99999999999, for example, is beyond a 32-bit int, whose largest
    // value is 2147483647.
    sql(file,
        "INSERT INTO highscores VALUES ('text score', 'lots', 1, 1);"
        "INSERT INTO highscores VALUES (NULL, 700, 1, 1);"
        "INSERT INTO highscores VALUES ('neg', -5, 1, 1);"
        "INSERT INTO highscores VALUES ('big', 99999999999, 1, 1);"
        "INSERT INTO highscores VALUES ('lvl', 50, 0, 1);"
        "INSERT INTO highscores VALUES (X'ff41', 60, 1, 1);"
        "INSERT INTO highscores VALUES ('real', 70.5, 1, 1);");
    // Starts before the table is opened, so that anything logged while opening counts too.
    ServiceTest::LogCapture log;
    Engine::SqliteScoreTable t(file);
    EXPECT_EQ(scores(t), (std::vector<int>{400, 300, 200, 100}));
    EXPECT_EQ(log.lines().size(), 1u) << log.joined();
    EXPECT_TRUE(log.contains("skips 7 damaged row"));
    // A new run goes in; the good rows are kept with it.
    EXPECT_EQ(t.offer({"new", 250, 2, 9}), 2);
    // A second table reads the file afresh, which shows that the new run reached the disk and not
    // just t's memory.
    EXPECT_EQ(scores(Engine::SqliteScoreTable(file)), (std::vector<int>{400, 300, 250, 200, 100}));
}

TEST(SqliteScoreTableTest, LivesBesideTheSettingsInTheSameFile) {
    ServiceTest::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    Engine::ManualDevice device;
    {
        Engine::SqlitePrefs prefs(file);
        prefs.setInt("HIGHSCORES_0", 900);
        GameData::resetInstance();
        GameData::getInstance().attachServices(prefs, device);
        EXPECT_EQ(GameData::getInstance().scoreTable().offer({"me", 900, 3, 1}), 0);
        // The singleton was handed prefs, which ends with this block, so it is reset first.
        GameData::resetInstance();
    }
    Engine::SqlitePrefs prefs(file);
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 900);
    // Exactly one row: the 900 stored as a setting does not show up as a second run.
    EXPECT_EQ(scores(Engine::SqliteScoreTable(file)), std::vector<int>{900});
}

TEST(PlayerNameTest, TheLastNameFirstThenTheSystemUser) {
    Engine::MemoryPrefs prefs;
    Engine::ManualDevice device;
    GameData::resetInstance();
    GameData& d = GameData::getInstance();
    d.attachServices(prefs, device);
    ::setenv("USER", "hilda", 1);
    // No name is stored yet, so USER supplies it.
    EXPECT_EQ(d.playerName(), "hilda");
    d.playerName("Zoë");
    EXPECT_EQ(prefs.getString("LastName"), "Zoë");
    EXPECT_EQ(d.playerName(), "Zoë");
    {
        ServiceTest::LogCapture log;
        d.playerName("\xff");  // refused
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(d.playerName(), "Zoë");
    for (const char* damaged : {"", "\xfe\xfe"}) {
        prefs.setString("LastName", damaged);
        // A fresh capture each round, so the count starts from zero.
        ServiceTest::LogCapture log;
        EXPECT_EQ(d.playerName(), "hilda");
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // A number under the key is not taken as a name either.
    prefs.setInt("LastName", 7);
    EXPECT_EQ(d.playerName(), "hilda");
    GameData::resetInstance();
}

}  // namespace
