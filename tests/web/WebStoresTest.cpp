// The browser build's stores on a storage slot of the test's own (the page
// puts localStorage items behind the same slot): what a reload reads back,
// what a damaged or foreign slot gives, and storage that is missing or
// refuses a write.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Prefs.hpp"
#include "engine/services/web/WebPrefs.hpp"
#include "engine/services/web/WebScoreTable.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

using Engine::PrefsSlot;
using Engine::ScoreEntry;
using Engine::WebPrefs;
using Engine::WebScoreTable;

// A page's storage: items by name, kept across "reloads" (new stores on
// the same storage). Writes can be refused from a point on.
struct PageStorage {
    std::map<std::string, std::string> items;
    // Copied into a slot when it is made, so it has to be set before slot() is called.
    bool available = true;
    // Looked up at every write, so slots already handed out follow a change.
    bool refuseWrites = false;
    // Counts the writes that were accepted; refused ones do not add to it.
    int writes = 0;

    // The functions of a slot point back at this object, so the storage must outlive every store
    // that uses it. Reading tells an item that does not exist (no value) from one holding empty
    // text. A sibling is a full slot under a longer name: "bubbles" with the suffix "highscores"
    // is the item "bubbles-highscores".
    PrefsSlot slot(const std::string& item) {
        PrefsSlot s;
        s.available = available;
        s.describe = "storage '" + item + "'";
        s.read = [this, item]() -> std::optional<std::string> {
            const auto it = items.find(item);
            if (it == items.end()) return std::nullopt;
            return it->second;
        };
        s.write = [this, item](const std::string& text) {
            if (refuseWrites) return false;
            ++writes;
            items[item] = text;
            return true;
        };
        s.sibling = [this, item](const std::string& suffix) { return slot(item + "-" + suffix); };
        return s;
    }
};

std::vector<int> scores(const Engine::ScoreTable& t) {
    std::vector<int> out;
    for (const ScoreEntry& e : t.entries()) out.push_back(e.score);
    return out;
}

// The parts are pasted in as raw JSON, so text has to bring its own quotes. That lets a case put
// 12 where a name belongs, or "50" in quotes where a score belongs.
std::string row(const std::string& name, const std::string& score, const std::string& level, const std::string& date) {
    return R"({"name":)" + name + R"(,"score":)" + score + R"(,"level":)" + level + R"(,"date":)" + date + "}";
}

TEST(WebStores, SettingsAndTheScoreTableSurviveAReloadEachInItsOwnItem) {
    PageStorage storage;
    {
        WebPrefs prefs(storage.slot("bubbles"));
        prefs.setInt("BestScore", 1200);
        prefs.setString("SavedRun", R"({"level":3})");
        {
            // The batch writes when it is destroyed, hence the inner block: the count is compared
            // while it is still open.
            Engine::Prefs::Batch batch(prefs);
            const int before = storage.writes;
            prefs.setInt("FurthestLevel", 3);
            prefs.setInt("AimGuide", 0);
            EXPECT_EQ(storage.writes, before) << "a batch is written at its end";
        }
        std::unique_ptr<Engine::ScoreTable> table = prefs.openScoreTable();
        // offer returns the place taken, counted from 0. Ann is first in an empty table, then Bo
        // is first with the better score and moves her down.
        EXPECT_EQ(table->offer({"Ann", 900, 4, 100}), 0);
        EXPECT_EQ(table->offer({"Bo \xC3\xA9", 1200, 5, 200}), 0);
    }
    ASSERT_TRUE(storage.items.count("bubbles-highscores")) << "the table has an item of its own";
    // The exact text is pinned: the keys of a row are in alphabetical order, and the two UTF-8
    // bytes of the accented letter are stored as they are, not escaped.
    EXPECT_EQ(storage.items["bubbles-highscores"],
              R"({"format":1,"rows":[{"date":200,"level":5,"name":"Bo é","score":1200},)"
              R"({"date":100,"level":4,"name":"Ann","score":900}]})");

    WebPrefs again(storage.slot("bubbles"));  // the reload
    EXPECT_EQ(again.getInt("BestScore"), 1200);
    EXPECT_EQ(again.getString("SavedRun"), R"({"level":3})");
    EXPECT_EQ(again.getInt("FurthestLevel"), 3);
    // A default of 1 tells a stored 0 from a setting that was lost.
    EXPECT_EQ(again.getInt("AimGuide", 1), 0);
    const std::unique_ptr<Engine::ScoreTable> table = again.openScoreTable();
    ASSERT_EQ(table->entries().size(), 2u);
    EXPECT_EQ(table->entries()[0], (ScoreEntry{"Bo \xC3\xA9", 1200, 5, 200}));
    EXPECT_EQ(table->entries()[1], (ScoreEntry{"Ann", 900, 4, 100}));
}

TEST(WebStores, ADamagedRowIsSkippedWithALogLineAndTheOthersShownBestFirst) {
    const std::string good = row(R"("Cy")", "50", "2", "7");
    struct Case {
        const char* what;
        std::string bad;
    };
    // One fault to a case, at the edge where there is one: 2147483648 is one more than the largest
    // int, and 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit date.
    const Case cases[] = {
        {"not an object", "[1,2]"},
        {"a number for a name", row("12", "50", "2", "7")},
        {"no name", R"({"score":50,"level":2,"date":7})"},
        {"text for a score", row(R"("Di")", R"("50")", "2", "7")},
        {"a fraction", row(R"("Di")", "50.5", "2", "7")},
        {"a negative score", row(R"("Di")", "-1", "2", "7")},
        {"a score beyond int", row(R"("Di")", "2147483648", "2", "7")},
        {"level 0", row(R"("Di")", "50", "0", "7")},
        {"a date before 1970", row(R"("Di")", "50", "2", "-5")},
        {"a date beyond int64", row(R"("Di")", "50", "2", "18446744073709551615")},
        {"a name too long", row("\"" + std::string(65, 'x') + "\"", "50", "2", "7")},
        {"null", "null"},
    };
    for (const Case& c : cases) {
        PageStorage storage;
        // The bad row stands between two good ones, so reading has to go on after it. The good
        // ones are stored as 50, 90 and expected as 90, 50.
        storage.items["t"] = R"({"format":1,"rows":[)" + good + "," + c.bad + "," + row(R"("Ed")", "90", "3", "8") + "]}";
        // Must exist before the table does, since the rows are read, and the skipping logged, in
        // the table's constructor.
        ServiceTest::LogCapture log;
        WebScoreTable table(storage.slot("t"));
        EXPECT_EQ(scores(table), (std::vector<int>{90, 50})) << c.what;
        EXPECT_TRUE(log.contains("skips 1 damaged row")) << c.what << ": " << log.joined();
    }
}

TEST(WebStores, AStoredTableIsSortedAndCutToTenWhateverTheSlotHeld) {
    PageStorage storage;
    std::string rows;
    // Twelve rows stored worst first, 10 to 120. Sorting has to come before the cut: cutting first
    // would keep 10 to 100 and lose the two best.
    for (int i = 1; i <= 12; ++i) rows += (i > 1 ? "," : "") + row(R"("p")", std::to_string(i * 10), "1", std::to_string(i));
    storage.items["t"] = R"({"format":1,"rows":[)" + rows + "]}";
    WebScoreTable table(storage.slot("t"));
    EXPECT_EQ(scores(table), (std::vector<int>{120, 110, 100, 90, 80, 70, 60, 50, 40, 30}));
}

TEST(WebStores, ASlotOfSomethingElseStartsEmptyAndIsReplacedWhenARunEnters) {
    // In turn: empty text, no JSON, the wrong root, another format number, rows that are no list,
    // and no format at all.
    for (const char* text : {"", "not json", "[]", R"({"format":2,"rows":[]})", R"({"format":1,"rows":{}})", R"({"rows":[]})"}) {
        PageStorage storage;
        storage.items["t"] = text;
        ServiceTest::LogCapture log;
        {
            WebScoreTable table(storage.slot("t"));
            EXPECT_TRUE(table.entries().empty()) << text;
            EXPECT_TRUE(log.contains("does not hold this game's table")) << text << ": " << log.joined();
            EXPECT_EQ(storage.items["t"], text) << "left alone until a run enters";
            EXPECT_EQ(table.offer({"Fay", 10, 1, 1}), 0);
        }
        // A new table on the same item reads the run back, so the foreign text was replaced by a
        // proper table.
        EXPECT_EQ(scores(WebScoreTable(storage.slot("t"))), (std::vector<int>{10})) << text;
    }
}

TEST(WebStores, StorageThatIsMissingOrRefusesKeepsTheRunsForTheVisitWithALogLine) {
    {
        PageStorage storage;
        storage.available = false;
        ServiceTest::LogCapture log;
        WebScoreTable table(storage.slot("t"));
        EXPECT_FALSE(table.persistent());
        EXPECT_TRUE(log.contains("unavailable")) << log.joined();
        EXPECT_EQ(table.offer({"Gil", 30, 1, 1}), 0);
        // The run is kept in memory even though nothing can be written.
        EXPECT_EQ(scores(table), (std::vector<int>{30}));
        EXPECT_EQ(storage.writes, 0);
    }
    {
        PageStorage storage;
        WebScoreTable table(storage.slot("t"));
        EXPECT_EQ(table.offer({"Hal", 30, 1, 1}), 0);
        // Turned on after the first run was stored, so the table works normally at first and loses
        // its storage during the visit.
        storage.refuseWrites = true;
        ServiceTest::LogCapture log;
        // The place is still reported when the write fails; persistent() and the log line carry
        // the bad news.
        EXPECT_EQ(table.offer({"Ivy", 40, 1, 2}), 0);
        EXPECT_FALSE(table.persistent());
        EXPECT_TRUE(log.contains("refused the table")) << log.joined();
        EXPECT_EQ(scores(table), (std::vector<int>{40, 30})) << "the visit keeps both";
        storage.refuseWrites = false;
        EXPECT_EQ(scores(WebScoreTable(storage.slot("t"))), (std::vector<int>{30})) << "the storage kept what it took";
    }
    {
        // A settings slot without siblings: the table lives for the visit.
        PageStorage storage;
        PrefsSlot lone = storage.slot("bubbles");
        // Reading and writing settings still work here; just the way to a second item is gone.
        lone.sibling = nullptr;
        WebPrefs prefs(std::move(lone));
        ServiceTest::LogCapture log;
        const std::unique_ptr<Engine::ScoreTable> table = prefs.openScoreTable();
        EXPECT_EQ(table->offer({"Jo", 5, 1, 1}), 0);
        EXPECT_EQ(scores(*table), (std::vector<int>{5}));
        EXPECT_TRUE(log.contains("unavailable")) << log.joined();
        EXPECT_EQ(storage.items.count("bubbles-highscores"), 0u);
    }
}

TEST(WebStores, SettingsOfAnotherKindAreSkippedTheRestKept) {
    PageStorage storage;
    // Integers and text are the kinds that are kept. 4294967296 is 2^32 and does not fit an int; a
    // fraction, a null and a list are no settings either. Each of these is skipped by itself, with
    // its key in the log.
    storage.items["bubbles"] =
        R"({"format":1,"values":{"BestScore":70,"Sound":"on","Half":0.5,"Huge":4294967296,"Nothing":null,"List":[1]}})";
    ServiceTest::LogCapture log;
    WebPrefs prefs(storage.slot("bubbles"));
    EXPECT_EQ(prefs.getInt("BestScore"), 70);
    EXPECT_EQ(prefs.getString("Sound"), "on");
    for (const char* key : {"Half", "Huge", "Nothing", "List"}) {
        EXPECT_FALSE(prefs.hasKey(key)) << key;
        EXPECT_TRUE(log.contains(std::string("skipped key '") + key + "'")) << key << ": " << log.joined();
    }
}

}  // namespace
