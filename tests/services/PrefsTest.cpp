/*
 * Runs the in-memory and SQLite settings stores through one shared contract, then puts the SQLite
 * store through kills, damaged files, full disks, read-only media and a rival first start. File
 * tests typically write through one store, disturb the file or the process, and open a second
 * store on the same path. The second store matters because a live one also answers from memory and
 * can show values that did not reach the disk. Work that needs a process to die, drop its user or
 * lower its own limits happens in a forked child, which reports through a pipe or its exit status.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/services/ProcessSignals.hpp"

#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/SqlitePrefs.hpp"
#include "tests/services/ServiceTestSupport.hpp"

using Engine::MemoryPrefs;
using Engine::Prefs;
using Engine::SqlitePrefs;
using ServiceTest::FullDisk;
using ServiceTest::LogCapture;
using ServiceTest::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs body in a child process and kills the child with SIGKILL as soon as
// it reports that body returned: nothing after the write (no destructor, no
// close, no exit handler) gets a chance to flush anything.
void runThenKill(const std::function<void()>& body) {
    // The child sends one byte through this pipe once body has returned, so the parent's kill
    // cannot arrive before the writes under test are done.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        body();
        const char done = 'w';
        if (::write(fds[1], &done, 1) != 1) ::_exit(3);
        // Waiting here keeps the child alive with its store still open; leaving the function would
        // run the parent's test code a second time in the child.
        for (;;) ::pause();
    }
    ::close(fds[1]);
    // The parent has closed its own copy of the write end by now; while it stayed open, a dead
    // child would not show up as EOF.
    char got = 0;
    ssize_t n = 0;
    do {
        n = ::read(fds[0], &got, 1);  // EOF if the child dies first: never hangs
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The checks come after the kill and the wait, so a failing one leaves no child process
    // behind. A count of 0 here means EOF: the child went away without sending its byte.
    ASSERT_EQ(n, 1) << "the child ended before its write returned";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Replaces whatever the file held; binary mode keeps the bytes exactly as given.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A real SQLite database holding only what sql creates.
void makeDatabase(const fs::path& file, const char* sql) {
    // Goes to SQLite directly instead of through SqlitePrefs, so the file can have a table layout
    // the store would not accept as its own.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The entries of dir whose names start with prefix.
std::vector<fs::path> withPrefix(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& name : ServiceTest::listDir(dir)) {
        // Searching backwards from position 0 can match only at the start of the name, which makes
        // this a starts-with test.
        if (name.rfind(prefix, 0) == 0) found.push_back(dir / name);
    }
    return found;
}

// --- The contract every store meets, run on both -----------------------------

struct MemoryStore {
    TempDir dir;
    std::unique_ptr<Prefs> make() { return std::make_unique<MemoryPrefs>(); }
};
struct SqliteStore {
    TempDir dir;
    // Each call opens the same path, inside the directory that lives as long as this struct.
    std::unique_ptr<Prefs> make() { return std::make_unique<SqlitePrefs>(dir / "settings.sqlite3"); }
};

template <class Store>
class PrefsContract : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for every test, so each one starts with its own directory.
    // The stores made in the test bodies are locals and are closed before that directory goes
    // away.
    Store store;
};
using Stores = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefsContract, Stores);

TYPED_TEST(PrefsContract, MissingKeysAndTheOtherKindAnswerTheDefault) {
    auto prefs = this->store.make();
    LogCapture log;
    EXPECT_FALSE(prefs->hasKey("a"));
    EXPECT_EQ(prefs->getInt("a", 7), 7);
    EXPECT_EQ(prefs->getString("a", "x"), "x");
    EXPECT_TRUE(log.lines().empty()) << "a missing key is not a problem";

    prefs->setString("a", "12");
    prefs->setInt("n", 5);
    // The stored text "12" would parse as a number, yet the caller's default of -1 must come back.
    EXPECT_EQ(prefs->getInt("a", -1), -1) << "text is never read as a number";
    EXPECT_EQ(prefs->getString("n", "d"), "d");
    EXPECT_TRUE(log.contains("'a' holds text"));
    EXPECT_TRUE(log.contains("'n' holds an integer"));

    // A key changes kind when it is written with the other kind.
    prefs->setInt("a", 3);
    EXPECT_EQ(prefs->getInt("a"), 3);
}

TYPED_TEST(PrefsContract, OversizedKeysAndValuesAreRefusedAndChangeNothing) {
    auto prefs = this->store.make();
    prefs->setString("k", "before");
    LogCapture log;
    // One byte over the limit in both cases, so together with the writes at the exact limits
    // below, the test pins the boundary from both sides.
    const std::string longKey(Prefs::kMaxKeyBytes + 1, 'k');
    const std::string hugeText(Prefs::kMaxTextBytes + 1, 't');
    prefs->setInt("", 1);
    prefs->setInt(longKey, 1);
    prefs->setString("k", hugeText);
    EXPECT_FALSE(prefs->hasKey(""));
    EXPECT_FALSE(prefs->hasKey(longKey));
    // The refused write must neither replace the earlier value nor erase it.
    EXPECT_EQ(prefs->getString("k"), "before");
    EXPECT_TRUE(log.contains("empty key"));
    EXPECT_TRUE(log.contains("refused a key"));
    EXPECT_TRUE(log.contains("refused a text value"));
    // The limits themselves are allowed.
    prefs->setString(std::string(Prefs::kMaxKeyBytes, 'k'), std::string(Prefs::kMaxTextBytes, 't'));
    EXPECT_EQ(prefs->getString(std::string(Prefs::kMaxKeyBytes, 'k')).size(), Prefs::kMaxTextBytes);
}

// --- The file store -----------------------------------------------------------

class SqlitePrefsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    fs::path file = dir / "settings.sqlite3";
};

TEST_F(SqlitePrefsTest, ValuesSurviveReopeningExactly) {
    struct Case {
        std::string key;
        bool isInt;
        int number;
        std::string text;
    };
    // These are values that a careless store would alter: the ends of the int range, text outside
    // ASCII, quotes that would break a statement built by pasting strings, and the largest allowed
    // text. The "nul" text is built with an explicit length of 3, since otherwise it would stop at
    // its zero byte.
    const std::vector<Case> cases = {
        {"zero", true, 0, ""},
        {"min", true, INT_MIN, ""},
        {"max", true, INT_MAX, ""},
        {"HIGHSCORES_0", true, 123456, ""},
        {"empty", false, 0, ""},
        {"unicode ключ ✓", false, 0, "значение ✓ 🎈"},
        {"nul", false, 0, std::string("a\0b", 3)},
        {"quote'; DROP TABLE prefs; --", false, 0, "'); DELETE FROM prefs; --"},
        {"big", false, 0, std::string(Prefs::kMaxTextBytes, 'x')},
    };
    {
        // This store is closed at the end of the block, so the checks after it read what the file
        // holds and not this object's memory.
        SqlitePrefs prefs(file);
        ASSERT_TRUE(prefs.persistent());
        for (const auto& c : cases) {
            if (c.isInt) {
                prefs.setInt(c.key, c.number);
            } else {
                prefs.setString(c.key, c.text);
            }
        }
        prefs.setString("gone", "soon");
        // The same key goes from integer to text within one session; after reopening, only the
        // later kind may be found.
        prefs.setInt("overwritten", 1);
        prefs.setString("overwritten", "now text");
        prefs.deleteKey("gone");
    }
    SqlitePrefs prefs(file);
    ASSERT_TRUE(prefs.persistent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(prefs.hasKey(c.key));
        if (c.isInt) {
            EXPECT_EQ(prefs.getInt(c.key, -1), c.number);
        } else {
            EXPECT_EQ(prefs.getString(c.key, "default"), c.text);
        }
    }
    EXPECT_FALSE(prefs.hasKey("gone"));
    EXPECT_EQ(prefs.getString("overwritten"), "now text");

    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("zero"));
    // Opened while the first store is still alive, so the deletion must already be in the file and
    // cannot be waiting for a close.
    SqlitePrefs reopened(file);
    EXPECT_FALSE(reopened.hasKey("zero"));
    EXPECT_FALSE(reopened.hasKey("big"));
}

TEST_F(SqlitePrefsTest, AWriteSurvivesSigkillRightAfterIt) {
    runThenKill([&] {
        // Deliberately never destroyed: the process dies holding it open.
        auto* prefs = new SqlitePrefs(file);
        prefs->setInt("HIGHSCORES_0", 4242);
        prefs->setString("lastWrite", "kept");
    });
    // SQLite removes the WAL when the last connection closes cleanly, so finding it confirms that
    // the child died with the store open. The store opened next has to recover the writes with the
    // help of that log.
    EXPECT_TRUE(fs::exists(dir / "settings.sqlite3-wal")) << "the killed writer leaves its WAL behind";
    SqlitePrefs prefs(file);
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 4242);
    EXPECT_EQ(prefs.getString("lastWrite"), "kept");
}

TEST_F(SqlitePrefsTest, UnusableFilesAreMovedAsideAndTheStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    // Each case spoils the path in a different way: bytes that are no database, a database damaged
    // past its first page, a sound database with the wrong columns, and something that is not a
    // file at all.
    const std::vector<Case> cases = {
        {"garbage, with a journal beside it",
         [](const fs::path& f) {
             writeBytes(f, std::string(8192, '\x5a'));
             writeBytes(f.string() + "-journal", std::string(512, '\x5a'));
         }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 SqlitePrefs prefs(f);
                 // 400 values of 200 bytes make 80,000 bytes of text, well beyond the three
                 // 4096-byte pages that the damage below needs.
                 for (int i = 0; i < 400; ++i) prefs.setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             // The store above is closed first, which folds its WAL into the main file, so these
             // bytes are the complete database.
             std::string bytes = readBytes(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Overwrites bytes 4112 to 12287. The first page stays intact, so the file still has
             // a valid SQLite header and the damage lies deeper in.
             for (std::size_t i = 4096 + 16; i < 3 * 4096; ++i) bytes[i] = '\xff';  // pages 2 and 3
             writeBytes(f, bytes);
         }},
        {"foreign layout", [](const fs::path& f) { makeDatabase(f, "CREATE TABLE prefs (name TEXT, v INTEGER)"); }},
        {"a directory", [](const fs::path& f) { fs::create_directory(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case keeps the files moved aside by one from being found by the
        // next.
        TempDir here;
        const fs::path f = here / "settings.sqlite3";
        c.spoil(f);
        // The directory case has no bytes to compare, so it leaves this empty and skips the
        // comparison further down.
        const std::string before = fs::is_regular_file(f) ? readBytes(f) : std::string();
        LogCapture log;
        {
            SqlitePrefs prefs(f);
            EXPECT_TRUE(prefs.persistent());
            // The damaged-pages case did store key1, so this also shows that a fresh start does
            // not carry over old rows.
            EXPECT_FALSE(prefs.hasKey("key1"));
            EXPECT_TRUE(log.contains("not a usable settings store"));
            EXPECT_TRUE(log.contains("moved the unusable settings file aside"));
            prefs.setInt("fresh", 9);
        }
        // The part of the name after the prefix is not fixed, so the file is looked up by how its
        // name starts.
        const auto aside = withPrefix(here.path(), "settings.sqlite3.broken-");
        ASSERT_FALSE(aside.empty()) << "the old file is kept, not deleted";
        if (!before.empty()) {
            EXPECT_TRUE(readBytes(aside.front()) == before) << "moved aside exactly as found";
        }
        // A hot journal of the old file must never meet the fresh one.
        EXPECT_FALSE(fs::exists(f.string() + "-journal"));
        SqlitePrefs reopened(f);
        EXPECT_EQ(reopened.getInt("fresh"), 9) << "the fresh file is used from now on";
    }
}

TEST_F(SqlitePrefsTest, OddStoredValuesAreSkippedWithALogLine) {
    {
        SqlitePrefs prefs(file);
        prefs.setInt("good", 1);
    }
    // The rows go in through a plain connection because setInt and setString take only an int or
    // text. 1.5 and the blob are of neither kind, and 9999999999 is an integer but lies beyond
    // INT_MAX, 2147483647; its negative lies below INT_MIN.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const char* sql =
        "INSERT INTO prefs VALUES ('real', 1.5);"
        "INSERT INTO prefs VALUES ('blob', x'0102');"
        "INSERT INTO prefs VALUES ('huge', 9999999999);"
        "INSERT INTO prefs VALUES ('negative', -9999999999);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    SqlitePrefs prefs(file);
    ASSERT_TRUE(prefs.persistent()) << "odd rows do not make the whole store unusable";
    EXPECT_EQ(prefs.getInt("good"), 1);
    for (const char* key : {"real", "blob", "huge", "negative"}) {
        SCOPED_TRACE(key);
        // The odd row counts as absent, so a caller gets its default and not a truncated number.
        EXPECT_FALSE(prefs.hasKey(key));
        EXPECT_TRUE(log.contains("skipped key '" + std::string(key) + "'"));
    }
    prefs.setInt("huge", 5);  // and a good write replaces the odd row
    SqlitePrefs reopened(file);
    EXPECT_EQ(reopened.getInt("huge"), 5);
}

TEST_F(SqlitePrefsTest, AnUnwritableLocationRunsInMemoryAndTouchesNothing) {
    // A regular file where the data directory should be: nothing under it can
    // be created, for any user (root included, unlike a read-only mode).
    writeBytes(dir / "not-a-dir", "x");
    const fs::path impossible = dir / "not-a-dir" / "settings.sqlite3";
    LogCapture log;
    SqlitePrefs prefs(impossible);
    EXPECT_FALSE(prefs.persistent());
    EXPECT_TRUE(log.contains("settings start on defaults and last for this session only"));
    prefs.setInt("HIGHSCORES_0", 10);
    prefs.setString("name", "v");
    // With no file behind it, the store must still hand back what was set during the session.
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 10);
    EXPECT_EQ(prefs.getString("name"), "v");
    EXPECT_EQ(readBytes(dir / "not-a-dir"), "x");
    // The listing also catches stray side files, which comparing the contents of not-a-dir would
    // miss.
    EXPECT_EQ(ServiceTest::listDir(dir.path()), std::vector<std::string>{"not-a-dir"});
}

TEST_F(SqlitePrefsTest, AFullDiskAtStartStillShowsTheStoredSettings) {
    {
        SqlitePrefs prefs(file);
        prefs.setInt("HIGHSCORES_0", 77);
    }
    // Read after the first store has closed, so that its own closing work cannot be mistaken for a
    // change made on the full disk.
    const std::string before = readBytes(file);
    {
        const FullDisk full(0);  // not even the WAL index can be created
        LogCapture log;
        SqlitePrefs prefs(file);
        EXPECT_FALSE(prefs.persistent());
        EXPECT_TRUE(log.contains("the stored settings are read")) << log.joined();
        EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 77);
        // This change lives in memory alone: the same store answers 78, while the one opened after
        // the disk has space again finds 77.
        prefs.setInt("HIGHSCORES_0", 78);
        EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 78);
    }
    EXPECT_TRUE(readBytes(file) == before) << "the file was not touched";
    SqlitePrefs prefs(file);
    EXPECT_TRUE(prefs.persistent());
    EXPECT_EQ(prefs.getInt("HIGHSCORES_0"), 77);
}

TEST_F(SqlitePrefsTest, AFullDiskLosesOnlyTheWriteThatDidNotFit) {
    SqlitePrefs prefs(file);
    prefs.setString("note", "old");
    prefs.setInt("HIGHSCORES_0", 1);
    LogCapture log;
    {
        const FullDisk full(8 * 1024);
        // 256 KiB against 8 KiB of room, so the write fails partway and not at its first byte.
        prefs.setString("note", std::string(256 * 1024, 'n'));  // needs far more than 8 KiB of WAL
        EXPECT_TRUE(log.contains("could not save key 'note'"));
        EXPECT_EQ(prefs.getString("note").size(), 256u * 1024) << "the session still sees the new value";
    }
    // Space again: the store goes on working on the same connection.
    prefs.setInt("HIGHSCORES_0", 2);
    SqlitePrefs reopened(file);
    EXPECT_TRUE(reopened.persistent());
    // The live store still holds the long text in memory, but the later successful write of
    // HIGHSCORES_0 must not carry it into the file.
    EXPECT_EQ(reopened.getString("note"), "old") << "the failed write left the earlier value intact";
    EXPECT_EQ(reopened.getInt("HIGHSCORES_0"), 2);
}

TEST_F(SqlitePrefsTest, ABatchIsKeptWholeOrNotAtAll) {
    {
        SqlitePrefs prefs(file);
        // The batch ends with its scope. It is declared after the store, so it is destroyed first
        // and commits while the store is still open.
        const Prefs::Batch outer(prefs);
        prefs.setInt("GemNum", 5);
        {
            const Prefs::Batch inner(prefs);  // nested: only the outer one commits
            prefs.setInt("activate", 1);
        }
        EXPECT_EQ(prefs.getInt("activate"), 1) << "reads see a batch's writes at once";
    }
    {
        SqlitePrefs prefs(file);
        EXPECT_EQ(prefs.getInt("GemNum"), 5);
        EXPECT_EQ(prefs.getInt("activate"), 1);
    }
    // Killed inside a batch: none of its writes survive, earlier ones do.
    runThenKill([&] {
        // Both objects are allocated and left alone, so no destructor can end the batch before the
        // kill. The values 10 and 2 must then be gone, and the committed 5 and 1 still there.
        auto* prefs = new SqlitePrefs(file);
        new Prefs::Batch(*prefs);  // never ends: the process dies inside it
        prefs->setInt("GemNum", 10);
        prefs->setInt("activate", 2);
    });
    {
        SqlitePrefs prefs(file);
        EXPECT_EQ(prefs.getInt("GemNum"), 5);
        EXPECT_EQ(prefs.getInt("activate"), 1);
    }
    // A batch that does not fit on the disk is logged and held in memory whole.
    SqlitePrefs prefs(file);
    LogCapture log;
    {
        const FullDisk full(8 * 1024);
        // Declared after the disk limit, so it is destroyed first and its commit runs while space
        // is still short. In the opposite order the limit would be lifted before the commit, and
        // the batch could succeed.
        const Prefs::Batch batch(prefs);
        prefs.setInt("GemNum", 11);
        prefs.setString("note", std::string(256 * 1024, 'n'));
    }
    EXPECT_TRUE(log.contains("a group of changes was not saved")) << log.joined();
    EXPECT_EQ(prefs.getInt("GemNum"), 11);
    prefs.setInt("after", 1);  // the store goes on working
    SqlitePrefs reopened(file);
    // Memory answers 11 and the file still answers 5. The write of "after" goes through on its
    // own, without bringing the failed batch along.
    EXPECT_EQ(reopened.getInt("GemNum"), 5) << "no part of the failed batch reached the file";
    EXPECT_FALSE(reopened.hasKey("note"));
    EXPECT_EQ(reopened.getInt("after"), 1);
}

// A fresh file made by another copy of the game between this one's look for
// the table and its creation of it: a hook on every connection runs the rival
// right before the creating statement.
std::filesystem::path g_rivalFile;
// Called by SQLite with the statement about to run. Statements other than the table's creation
// pass through untouched, as does everything once the rival path has been taken.
int rivalBeforeCreate(unsigned, void*, void* stmt, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
    if (!g_rivalFile.empty() && sql && std::string_view(sql).find("CREATE TABLE") != std::string_view::npos) {
        // The path is cleared before the rival store opens. That store's connection carries this
        // hook too, and its own CREATE TABLE would otherwise start another rival, and so on
        // without end.
        const auto rival = std::exchange(g_rivalFile, {});
        SqlitePrefs other(rival);
        EXPECT_TRUE(other.persistent());
        other.setInt("HIGHSCORES_0", 300);
    }
    return 0;
}
// SQLite calls this for each connection opened while it is registered, which is how the test
// reaches the connection inside SqlitePrefs.
int installRivalHook(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, rivalBeforeCreate, nullptr);
    return SQLITE_OK;
}

TEST_F(SqlitePrefsTest, TwoFirstStartsAtOnceBothUseTheFile) {
    // The registration function takes a pointer without parameters, hence the cast; SQLite calls
    // it back with the full signature used above.
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(installRivalHook)), SQLITE_OK);
    g_rivalFile = file;
    LogCapture log;
    // Held in an optional so that the test can close it with reset() before it reopens the file.
    std::optional<SqlitePrefs> prefs(std::in_place, file);
    // The registration is process-wide, so it is withdrawn before any check can leave the test;
    // otherwise later connections would be hooked as well.
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(installRivalHook));
    // Only the hook empties the path, so this shows that the creating statement was reached and
    // the race took place.
    ASSERT_TRUE(g_rivalFile.empty()) << "the rival ran";
    EXPECT_TRUE(prefs->persistent()) << log.joined();
    EXPECT_EQ(prefs->getInt("HIGHSCORES_0"), 300) << "the rival's write is read";
    prefs->setInt("logTime", 1);
    prefs.reset();
    SqlitePrefs reopened(file);
    EXPECT_EQ(reopened.getInt("HIGHSCORES_0"), 300);
    EXPECT_EQ(reopened.getInt("logTime"), 1);
}

TEST_F(SqlitePrefsTest, AReadOnlyMediumStillShowsTheStoredSettings) {
    {
        SqlitePrefs prefs(file);
        prefs.setInt("HIGHSCORES_0", 77);
    }
    // Fixes the starting point: the read-only open below has to manage without leftovers from the
    // earlier connection.
    ASSERT_FALSE(fs::exists(file.string() + "-shm")) << "a clean close leaves no shared-memory file";
    const std::string before = readBytes(file);
    ::chmod(file.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0555);
    // The file permissions stop any user but root; root is made one.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group is dropped first, because after setuid the process would no longer have the
        // right to change it. Exit code 10 means that dropping root failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        LogCapture log;
        SqlitePrefs prefs(file);
        // The child answers by exit code, since a failed expectation recorded in its memory would
        // not reach the parent.
        if (prefs.persistent()) ::_exit(11);
        if (!log.contains("the stored settings are read")) ::_exit(12);
        if (prefs.getInt("HIGHSCORES_0") != 77) ::_exit(13);
        prefs.setInt("HIGHSCORES_0", 78);
        ::_exit(prefs.getInt("HIGHSCORES_0") == 78 ? 0 : 14);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.path().c_str(), 0700);
    // The directory is writable again before any check runs, so its entries can be removed
    // whatever the child reported.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: wrote, 12: no log line, 13: settings not read, 14: change lost";
    EXPECT_TRUE(readBytes(file) == before) << "the file was not touched";
}

TEST_F(SqlitePrefsTest, AFileSizeLimitFailsLikeAFullDiskInsteadOfKillingTheGame) {
    // A temporary, destroyed at the end of this statement, so the store is closed before the fork
    // and the child inherits no open connection.
    SqlitePrefs(file).setString("note", "old");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default, a write beyond the file size limit raises SIGXFSZ, which ends the process.
        // With that signal ignored, the write fails with an error that the store can handle.
        Engine::ignoreFileSizeSignal();
        SqlitePrefs prefs(file);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowered after the store has opened, so the limit hits the write and not the start. It
        // stays in the child, leaving the test process with its own limits.
        limit.rlim_cur = 8 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LogCapture log;
        prefs.setString("note", std::string(256 * 1024, 'n'));
        if (!log.contains("could not save key 'note'")) ::_exit(11);
        ::_exit(prefs.getString("note").size() == 256u * 1024 ? 0 : 12);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Must come before the exit code is read, because WEXITSTATUS has a meaning only for a child
    // that exited by itself.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "11: no log line, 12: the value was not kept in memory";
    SqlitePrefs reopened(file);
    EXPECT_EQ(reopened.getString("note"), "old");
}

}  // namespace
