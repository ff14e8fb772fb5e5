// The run kept between shots: what is stored, what a damaged store gives,
// the rules going on from a stored point exactly as without the break, and a
// process killed at random points that always continues from its last rest.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "game/SavedRun.hpp"
#include "tests/game/RunPlayer.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

// Every stored run of a played series and the shots fired before it.
struct Recorded {
    std::vector<std::optional<SavedRun>> kept;
    std::vector<int> shotsBefore;
};

Recorded record(std::uint64_t seed, int shots) {
    Engine::MemoryPrefs prefs;
    RunPlayer player(prefs, seed);
    Recorded r;
    player.kept = [&](const std::optional<SavedRun>& run) {
        r.kept.push_back(run);
        r.shotsBefore.push_back(player.shots);
    };
    player.begin();
    for (int i = 0; i < shots; ++i) player.shoot();
    return r;
}

// What a run continued from a stored point keeps next: its first stored
// point after the one it went on from.
std::optional<SavedRun> nextAfterContinuing(std::uint64_t seed, const SavedRun& from, int shotsBefore) {
    Engine::MemoryPrefs prefs;
    RunPlayer player(prefs, seed);
    std::vector<std::optional<SavedRun>> kept;
    player.kept = [&](const std::optional<SavedRun>& run) { kept.push_back(run); };
    player.continueFrom(from, shotsBefore);
    // A level that goes on announces its rest again; one that begins
    // stores its first rest, the next point.
    if (!from.levelStart) {
        EXPECT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front(), from);
        kept.clear();
        player.shoot();
    }
    EXPECT_FALSE(kept.empty());
    return kept.empty() ? std::nullopt : kept.front();
}

// A store that counts the batches its writes were made in.
class BatchWatch final : public Engine::Prefs {
public:
    bool hasKey(std::string_view key) const override { return inner.hasKey(key); }
    int getInt(std::string_view key, int d) const override { return inner.getInt(key, d); }
    std::string getString(std::string_view key, std::string_view d) const override { return inner.getString(key, d); }
    void setInt(std::string_view key, int v) override {
        note();
        inner.setInt(key, v);
    }
    void setString(std::string_view key, std::string_view v) override {
        note();
        inner.setString(key, v);
    }
    void deleteKey(std::string_view key) override { inner.deleteKey(key); }
    void deleteAll() override { inner.deleteAll(); }

    Engine::MemoryPrefs inner;
    int depth = 0;
    int batches = 0;
    int writesOutsideBatch = 0;

protected:
    void beginBatch() override {
        if (depth++ == 0) ++batches;
    }
    void endBatch() override { --depth; }

private:
    void note() {
        if (depth == 0) ++writesOutsideBatch;
    }
};

TEST(SavedRunTest, EveryRestIsStoredInOneBatchAndReadsBackEqual) {
    BatchWatch prefs;
    RunPlayer player(prefs, 5);
    std::vector<SavedRun> runs;
    player.kept = [&](const std::optional<SavedRun>& run) {
        if (run) runs.push_back(*run);
    };
    player.begin();
    for (int i = 0; i < 12; ++i) player.shoot();
    ASSERT_GE(runs.size(), 13u);
    EXPECT_EQ(prefs.writesOutsideBatch, 0);
    EXPECT_EQ(prefs.batches, static_cast<int>(runs.size()));
    RunStore store(prefs);
    const std::optional<SavedRun> back = store.load();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, runs.back());
    EXPECT_GE(store.furthestLevel(), 2);
    // Every field of the text is the state it names.
    EXPECT_EQ(back->level, player.logic->level());
    EXPECT_EQ(back->score, player.logic->score());
    EXPECT_EQ(back->field, player.logic->restPoint());
    EXPECT_EQ(back->random, player.channel.rng.saveState());
}

// The text nlohmann::json writes for a run: what the hand-written writer
// must give byte for byte (the reader is the library's).
std::string libraryText(const SavedRun& run) {
    using nlohmann::json;
    json cells = json::array();
    for (const GameLogic::RestPoint::Cell& c : run.field.cells) cells.push_back(json::array({c.row, c.col, c.type}));
    const json j = {
        {"format", SavedRun::FORMAT},
        {"level", run.level},
        {"score", run.score},
        {"levelStart", run.levelStart},
        {"random", {{"state", run.random.state}, {"inc", run.random.inc}}},
        {"row0Indented", run.field.row0Indented},
        {"cells", std::move(cells)},
        {"current", run.field.current},
        {"upcoming", run.field.upcoming},
        {"numMissed", run.field.numMissed},
        {"missesUntilNewRow", run.field.missesUntilNewRow},
    };
    return j.dump();
}

// A field of rows x cols, every slot taken, the colours in turn.
SavedRun fullField(int rows, int cols) {
    SavedRun run;
    run.level = 7;
    run.score = 123456;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) run.field.cells.push_back({r, c, "color_" + std::to_string(1 + (r + c) % 8)});
    }
    run.field.current = "color_2";
    run.field.upcoming = "color_5";
    run.field.numMissed = 3;
    run.field.missesUntilNewRow = 4;
    return run;
}

TEST(SavedRunTest, TheTextIsTheLibrarysDumpByteForByte) {
    std::vector<std::pair<std::string, SavedRun>> runs;
    // Every stored point of played series: fields filling and emptying,
    // levels won and lost.
    for (const std::uint64_t seed : {1u, 4u, 9u}) {
        const Recorded played = record(seed, 50);
        for (std::size_t k = 0; k < played.kept.size(); ++k) {
            if (played.kept[k]) runs.emplace_back("seed " + std::to_string(seed) + " point " + std::to_string(k), *played.kept[k]);
        }
    }
    ASSERT_GT(runs.size(), 100u);

    // Values no play reaches, and the edges of every kind.
    SavedRun empty;
    runs.emplace_back("a default record, empty field and texts", empty);
    runs.emplace_back("a full field", fullField(16, 10));
    runs.emplace_back("a level start", SavedRun::atLevelStart(RunStore::MAX_LEVEL, INT_MAX, Tavolin::Core::Utils::Pcg32(77)));
    SavedRun extremes = fullField(1, 3);
    extremes.level = INT_MIN;
    extremes.score = -1;
    extremes.levelStart = true;
    extremes.field.row0Indented = true;
    extremes.field.numMissed = INT_MAX;
    extremes.field.missesUntilNewRow = INT_MIN;
    extremes.field.cells = {{0, INT_MAX, "x"}, {INT_MIN, -7, ""}, {1000000, 0, "color_10"}};
    extremes.random = {UINT64_MAX, 0};
    runs.emplace_back("extreme numbers", extremes);
    SavedRun texts;
    std::string controls;
    for (int c = 1; c < 0x20; ++c) controls += static_cast<char>(c);
    texts.field.current = controls + "\x7f";
    texts.field.upcoming = "quote \" back \\ slash / \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x88";
    texts.field.cells = {{0, 0, std::string("nul\0inside", 10)}, {0, 1, "a rather long colour name, past the small buffer"}};
    runs.emplace_back("texts to escape", texts);

    std::string kept = "left over from before";
    for (const auto& [what, run] : runs) {
        SCOPED_TRACE(what);
        const std::string expected = libraryText(run);
        EXPECT_EQ(run.toText(), expected);
        run.writeText(kept);  // into a string kept across runs, as the page saves
        EXPECT_EQ(kept, expected);
    }
}

TEST(SavedRunTest, SavingAgainReusesTheKeptStorage) {
    // The record and the text of the page's save at every rest: once they
    // have held a full field, later saves fit in the storage they have.
    SavedRun run = fullField(16, 10);
    std::string text;
    run.writeText(text);
    const char* const textStorage = text.data();
    const std::size_t capacity = text.capacity();
    for (const int rows : {0, 5, 16, 2, 16}) {
        const SavedRun next = fullField(rows, 10);
        run.field.cells.assign(next.field.cells.begin(), next.field.cells.end());
        run.writeText(text);
        EXPECT_EQ(text, libraryText(run));
        EXPECT_EQ(text.data(), textStorage) << rows << " rows";
        EXPECT_EQ(text.capacity(), capacity);
    }

    Engine::MemoryPrefs prefs;
    RunPlayer player(prefs, 6);
    player.begin();
    for (int i = 0; i < 8; ++i) player.shoot();
    ASSERT_EQ(player.logic->gameStatus(), GameLogic::GAME_STATUS_STARTED);
    SavedRun refilled = fullField(16, 10);
    const auto* cellStorage = refilled.field.cells.data();
    refilled.refill(*player.logic, player.channel.rng);
    EXPECT_EQ(refilled, SavedRun::of(*player.logic, player.channel.rng));
    EXPECT_EQ(refilled.field.cells.data(), cellStorage);
}

TEST(SavedRunTest, ARunContinuedFromAnyRestPlaysOnAsWithoutTheBreak) {
    for (const std::uint64_t seed : {1u, 2u, 9u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Recorded whole = record(seed, 60);
        ASSERT_GT(whole.kept.size(), 40u);
        for (std::size_t k = 0; k + 1 < whole.kept.size(); ++k) {
            if (!whole.kept[k]) continue;
            SCOPED_TRACE("from stored point " + std::to_string(k));
            // Through the text, as a new process reads it.
            std::string problem;
            const std::optional<SavedRun> read = SavedRun::fromText(whole.kept[k]->toText(), problem);
            ASSERT_TRUE(read) << problem;
            ASSERT_EQ(*read, *whole.kept[k]);
            EXPECT_EQ(nextAfterContinuing(seed, *read, whole.shotsBefore[k]), whole.kept[k + 1]);
        }
    }
}

TEST(SavedRunTest, AStoredRunThatCannotBeReadIsDroppedWithOneLineAndNothingElse) {
    Engine::MemoryPrefs source;
    RunPlayer player(source, 3);
    player.begin();
    player.shoot();
    const std::string good = source.getString(RunStore::KEY);
    ASSERT_FALSE(good.empty());

    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\":1,"},
        {"no object", "[1,2,3]"},
        {"an older format", replaced("\"format\":1", "\"format\":0")},
        {"no format", replaced("\"format\":1,", "")},
        {"level 0", replaced("\"level\":2", "\"level\":0")},
        {"level as text", replaced("\"level\":2", "\"level\":\"2\"")},
        {"a negative score", replaced("\"score\":", "\"score\":-1")},
        {"an even increment", replaced("\"inc\":", "\"inc\":2,\"x\":")},
        {"a slot outside the field", replaced("\"cells\":[[0,0,", "\"cells\":[[0,10,")},
        {"a slot in the losing line", replaced("\"cells\":[[0,0,", "\"cells\":[[15,0,")},
        {"a slot twice", replaced("\"cells\":[[0,0,\"color_", "\"cells\":[[0,1,\"color_1\"],[0,1,\"color_")},
        {"a colour of no level", replaced("\"cells\":[[0,0,\"color_", "\"cells\":[[0,0,\"color_9")},
        {"a colour beyond the level's", replaced("\"cells\":[[0,0,\"color_", "\"cells\":[[0,0,\"color_7")},
        {"misses beyond the threshold", replaced("\"numMissed\":", "\"numMissed\":9")},
        {"no threshold", replaced("\"missesUntilNewRow\":", "\"x\":")},
        {"a cell of two values", replaced("\"cells\":[[0,0,", "\"cells\":[[0,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::MemoryPrefs prefs;
        prefs.setInt("HIGHSCORES_0", 5000);
        prefs.setInt(RunStore::FURTHEST_KEY, 7);
        prefs.setString(RunStore::KEY, c.text);
        ServiceTest::LogCapture log;
        RunStore store(prefs);
        EXPECT_FALSE(store.load());
        EXPECT_EQ(log.lines().size(), 1u) << log.joined();
        EXPECT_TRUE(log.contains("The saved run cannot be read"));
        EXPECT_FALSE(prefs.hasKey(RunStore::KEY));
        EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 5000);
        EXPECT_EQ(store.furthestLevel(), 7);
    }
    // The good text itself reads.
    std::string problem;
    EXPECT_TRUE(SavedRun::fromText(good, problem)) << problem;
}

TEST(SavedRunTest, TheFurthestLevelReadsDefensively) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        const char* storedText;
        int expected;
        std::size_t lines;
    };
    for (const Case& c : {Case{"missing", std::nullopt, nullptr, 1, 0}, Case{"a level", 12, nullptr, 12, 0},
                          Case{"zero", 0, nullptr, 1, 1}, Case{"negative", -4, nullptr, 1, 1},
                          Case{"too far", INT_MAX, nullptr, 1, 1}, Case{"a text", std::nullopt, "12", 1, 1}}) {
        SCOPED_TRACE(c.what);
        Engine::MemoryPrefs prefs;
        if (c.stored) prefs.setInt(RunStore::FURTHEST_KEY, *c.stored);
        if (c.storedText) prefs.setString(RunStore::FURTHEST_KEY, c.storedText);
        ServiceTest::LogCapture log;
        EXPECT_EQ(RunStore(prefs).furthestLevel(), c.expected);
        EXPECT_EQ(log.lines().size(), c.lines) << log.joined();
    }
    // A run never lowers it.
    Engine::MemoryPrefs prefs;
    prefs.setInt(RunStore::FURTHEST_KEY, 9);
    RunPlayer player(prefs, 1);
    player.begin();
    EXPECT_EQ(RunStore(prefs).furthestLevel(), 9);
}

TEST(SavedRunTest, ALostLevelDropsTheRun) {
    Engine::MemoryPrefs prefs;
    RunPlayer player(prefs, 4);
    bool dropped = false;
    player.kept = [&](const std::optional<SavedRun>& run) {
        if (!run) {
            dropped = true;
            EXPECT_FALSE(RunStore(prefs).hasRun());
        }
    };
    player.begin();
    for (int i = 0; i < 400 && !dropped; ++i) player.shoot();
    EXPECT_TRUE(dropped);
}

// A child plays a run on a real settings file and reports each stored point
// on a pipe once its save has returned; the parent kills it with SIGKILL
// after a chosen number of reports (from a fixed seed), often in the middle
// of the next commit. The file must then hold exactly the last reported
// point or the one after it (stored, but killed before it could report), and
// the run continued from it must play on as the uninterrupted one did.
TEST(SavedRunTest, AKilledRunAlwaysContinuesFromItsLastRest) {
    constexpr int KILLS = 100;
    constexpr int SHOTS = 120;
    constexpr std::uint64_t SEEDS[] = {1, 2, 3, 4};
    std::vector<Recorded> whole;
    for (const std::uint64_t seed : SEEDS) whole.push_back(record(seed, SHOTS));
    Tavolin::Core::Utils::Pcg32 killPoints(2024);
    int continued = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        const std::size_t game = static_cast<std::size_t>(kill) % std::size(SEEDS);
        const Recorded& expected = whole[game];
        const int reportsBeforeKill = 1 + killPoints.nextInt(static_cast<int>(expected.kept.size()) - 10);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(reportsBeforeKill) + " reports");
        ServiceTest::TempDir dir;
        const auto file = dir / "settings.sqlite3";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Deliberately never destroyed: the process dies holding it open.
            auto* prefs = new Engine::SqlitePrefs(file);
            auto* player = new RunPlayer(*prefs, SEEDS[game]);
            std::uint32_t n = 0;
            player->kept = [&](const std::optional<SavedRun>&) {
                ++n;
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(4);
            };
            player->begin();
            for (int i = 0; i < SHOTS; ++i) player->shoot();
            for (;;) ::pause();  // the kill comes before the end of the run
        }
        ::close(fds[1]);
        std::uint32_t last = 0;
        std::uint32_t n = 0;
        while (last < static_cast<std::uint32_t>(reportsBeforeKill) && ::read(fds[0], &n, sizeof n) == sizeof n) {
            last = n;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &n, sizeof n) == sizeof n) last = n;
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        ASSERT_GE(last, static_cast<std::uint32_t>(reportsBeforeKill));

        Engine::SqlitePrefs stored(file);
        const std::optional<SavedRun> run = RunStore(stored).load();
        // Report n is kept point n - 1; the kill may have come after the next
        // save committed and before its report.
        const std::size_t k = last - 1;
        ASSERT_LT(k + 1, expected.kept.size());
        const bool isLast = run == expected.kept[k];
        const bool isNext = run == expected.kept[k + 1];
        ASSERT_TRUE(isLast || isNext) << "the store holds neither the last reported rest nor the next one";
        if (!run) continue;
        const std::size_t at = isNext ? k + 1 : k;
        if (at + 1 >= expected.kept.size()) continue;
        EXPECT_EQ(nextAfterContinuing(SEEDS[game], *run, expected.shotsBefore[at]), expected.kept[at + 1]);
        ++continued;
    }
    EXPECT_GT(continued, KILLS / 2);
}

}  // namespace
