#include "engine/services/SqlitePrefs.hpp"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>

#include "core/Log.hpp"
#include "engine/services/SqliteScoreTable.hpp"

namespace Engine {
namespace fs = std::filesystem;
using Tavolin::Core::Utils::Log;

namespace {

// Another process (a second copy of the game) may hold the write lock for a
// moment; waiting a little beats losing a setting, and writes are rare.
constexpr int kBusyTimeoutMs = 250;

bool damaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* detail = sqlite3_errmsg(db);
        if (detail && text != detail) text += std::string(": ") + detail;
    }
    return text;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

fs::path withSuffix(const fs::path& p, const char* suffix) { return fs::path(p.string() + suffix); }

// A text argument for sqlite3_bind_text: a null pointer would bind SQL NULL,
// which an empty string_view may carry.
const char* textData(std::string_view s) { return s.data() ? s.data() : ""; }

// Reads every row of the store's table into cache; returns the last step's
// result (SQLITE_DONE when all rows were read).
int loadRows(sqlite3_stmt* select, MemoryPrefs& cache) {
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        sqlite3_stmt* row = select;
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            Log::warning("Prefs: skipped a stored row whose key is not text");
            continue;
        }
        const std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                              static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(row, 1);
                if (v < INT_MIN || v > INT_MAX) {
                    Log::warning("Prefs: skipped key '" + key + "': stored integer out of range");
                } else {
                    cache.setInt(key, static_cast<int>(v));
                }
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(row, 1);
                const auto n = static_cast<std::size_t>(sqlite3_column_bytes(row, 1));
                cache.setString(key, std::string_view(t ? reinterpret_cast<const char*>(t) : "", t ? n : 0));
                break;
            }
            default:
                Log::warning("Prefs: skipped key '" + key + "': stored value is neither integer nor text");
                break;
        }
    }
    return rc;
}

// A URI filename that opens file read-only with no locking and no journal
// (SQLite's "immutable" parameter); the path's bytes percent-encoded where a
// URI would read them otherwise.
std::string immutableUri(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

void SqlitePrefs::DbCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void SqlitePrefs::StmtFinalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

SqlitePrefs::SqlitePrefs(fs::path file) : file_(std::move(file)) {
    std::string problem;
    OpenOutcome outcome = tryOpen(problem);
    const bool intact = outcome != OpenOutcome::Unusable;
    if (outcome == OpenOutcome::Unusable) {
        Log::error("Prefs: " + file_.string() + " is not a usable settings store (" + problem + ")");
        if (moveAside()) {
            outcome = tryOpen(problem);
        } else {
            problem = "could not move the unusable file aside";
            outcome = OpenOutcome::Unavailable;
        }
    }
    if (outcome != OpenOutcome::Ok) {
        close();
        cache_.deleteAll();
        // A sound file that cannot be written (full disk, read-only medium)
        // still holds the player's settings: show them, keep changes in memory.
        const bool salvaged = outcome == OpenOutcome::Unavailable && intact && loadReadOnly();
        Log::error("Prefs: cannot use " + file_.string() + " (" + problem + "); " +
                   (salvaged ? "the stored settings are read, but changes last for this session only"
                             : "settings start on defaults and last for this session only"));
    }
}

bool SqlitePrefs::loadReadOnly() {
    std::error_code ec;
    if (!fs::is_regular_file(file_, ec)) return false;
    // Three ways in. Exclusive locking mode keeps the WAL index on the heap,
    // so a WAL database reads without growing its shared-memory file (what a
    // full disk refuses); it needs a writable descriptor for its lock, and
    // query_only makes sure nothing is written through it. A read-only
    // medium takes the plain read-only open instead, which reads a WAL
    // database only while its shared-memory file exists; without one (the
    // game closed cleanly, the medium was made read-only later) only the
    // immutable mode reads it: no locks, no shared memory, no WAL.
    struct Attempt {
        int flags;
        const char* setup;
        bool immutable;
    };
    for (const Attempt a :
         {Attempt{SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1", false},
          Attempt{SQLITE_OPEN_READONLY, nullptr, false}, Attempt{SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr, true}}) {
        if (a.immutable && fs::file_size(withSuffix(file_, "-wal"), ec) > 0 && !ec) {
            Log::warning("Prefs: " + file_.string() + " is read through its main file only; the latest changes, "
                         "still in its journal, cannot be read");
        }
        const std::string name = a.immutable ? immutableUri(file_) : file_.string();
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(name.c_str(), &raw, a.flags, nullptr);
        const Db db(raw);
        if (rc != SQLITE_OK) continue;
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        if (a.setup && sqlite3_exec(raw, a.setup, nullptr, nullptr, nullptr) != SQLITE_OK) continue;
        sqlite3_stmt* stmt = nullptr;
        const int prepared = sqlite3_prepare_v2(raw, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
        const Stmt select(stmt);
        if (prepared == SQLITE_OK && loadRows(select.get(), cache_) == SQLITE_DONE) return true;
        cache_.deleteAll();
    }
    return false;
}

SqlitePrefs::~SqlitePrefs() = default;

SqlitePrefs::OpenOutcome SqlitePrefs::tryOpen(std::string& problem) {
    close();
    cache_.deleteAll();

    std::error_code ec;
    const fs::file_status status = fs::status(file_, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        problem = "not a regular file";
        return OpenOutcome::Unusable;
    }

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // owned even when opening failed: it must be closed
    if (rc != SQLITE_OK) {
        problem = describe(db_.get(), rc);
        return damaged(rc) ? OpenOutcome::Unusable : OpenOutcome::Unavailable;
    }
    sqlite3* db = db_.get();
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    auto prepare = [&](const char* sql, Stmt& out) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        out.reset(stmt);
        return rc == SQLITE_OK;
    };
    // Runs sql to the end; firstText receives the first column of the first
    // row, when there is one.
    auto exec = [&](const char* sql, std::string* firstText) {
        Stmt stmt;
        if (!prepare(sql, stmt)) return false;
        bool first = true;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            if (first && firstText) {
                const unsigned char* t = sqlite3_column_text(stmt.get(), 0);
                *firstText = t ? reinterpret_cast<const char*>(t) : "";
            }
            first = false;
        }
        return rc == SQLITE_DONE;
    };
    auto failed = [&](const char* step, OpenOutcome kind) {
        problem = std::string(step) + ": " + describe(db, rc);
        return damaged(rc) ? OpenOutcome::Unusable : kind;
    };

    // Everything is checked before anything is written, so a file that turns
    // out not to be ours is moved aside exactly as it was found.
    std::string check;
    if (!exec("PRAGMA quick_check", &check)) return failed("integrity check", OpenOutcome::Unavailable);
    if (check != "ok") {
        problem = "integrity check: " + check;
        return OpenOutcome::Unusable;
    }
    std::string tables;
    if (!exec("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", &tables)) {
        return failed("schema", OpenOutcome::Unavailable);
    }
    const bool existing = tables != "0";
    Stmt select;
    // An SQL error while preparing these means the file holds a table of
    // that name with another layout: a foreign file, treated like a damaged one.
    auto prepareAll = [&] {
        return prepare("SELECT key, value FROM prefs", select) &&
               prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       upsert_) &&
               prepare("DELETE FROM prefs WHERE key = ?1", remove_) && prepare("DELETE FROM prefs", removeAll_) &&
               prepare("BEGIN IMMEDIATE", begin_) && prepare("COMMIT", commit_) && prepare("ROLLBACK", rollback_);
    };
    if (existing && !prepareAll()) return failed("table layout", OpenOutcome::Unusable);

    std::string mode;
    if (!exec("PRAGMA journal_mode=WAL", &mode)) return failed("journal mode", OpenOutcome::Unavailable);
    if (mode != "wal") Log::warning("Prefs: " + file_.string() + " runs in journal mode '" + mode + "', not WAL");
    if (!exec("PRAGMA synchronous=FULL", nullptr)) return failed("synchronous", OpenOutcome::Unavailable);
    if (!existing) {
        // Another copy of the game starting on the same fresh file may have
        // made the table since it was looked for: it is the same table.
        if (!exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                  nullptr)) {
            return failed("create table", OpenOutcome::Unavailable);
        }
        if (!prepareAll()) return failed("prepare", OpenOutcome::Unavailable);
    }

    rc = loadRows(select.get(), cache_);
    if (rc != SQLITE_DONE) return failed("load", OpenOutcome::Unavailable);
    return OpenOutcome::Ok;
}

bool SqlitePrefs::moveAside() {
    close();  // before its file is renamed

    std::error_code ec;
    const std::string stamp = timeStamp();
    fs::path aside;
    for (int n = 0;; ++n) {
        aside = withSuffix(file_, (".broken-" + stamp + (n ? "-" + std::to_string(n) : "")).c_str());
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
        if (n == 100) {
            Log::error("Prefs: no free name to move " + file_.string() + " aside");
            return false;
        }
    }
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::error("Prefs: cannot move " + file_.string() + " aside: " + ec.message());
        return false;
    }
    // The journals go with it: SQLite would replay a leftover WAL or hot
    // journal into the fresh file. The shared-memory index is rebuilt from
    // the WAL, so it is only removed.
    for (const char* suffix : {"-wal", "-journal"}) {
        const fs::path journal = withSuffix(file_, suffix);
        if (!fs::exists(fs::symlink_status(journal, ec))) continue;
        fs::rename(journal, withSuffix(aside, suffix), ec);
        if (ec && !fs::remove(journal, ec)) {
            Log::error("Prefs: cannot move the journal " + journal.string() + " aside");
            return false;
        }
    }
    fs::remove(withSuffix(file_, "-shm"), ec);
    Log::warning("Prefs: moved the unusable settings file aside to " + aside.string() + "; starting on defaults");
    return true;
}

bool SqlitePrefs::run(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    std::string problem;
    if (rc != SQLITE_DONE) problem = describe(db_.get(), rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::error("Prefs: could not save " + std::string(what) + (key.empty() ? "" : " '" + std::string(key) + "'") +
               " (" + problem + "); the change holds for this session only");
    // A batch is kept whole or not at all: nothing more of it goes to the file.
    if (batchOpen_) batchFailed_ = true;
    return false;
}

void SqlitePrefs::close() {
    upsert_.reset();
    remove_.reset();
    removeAll_.reset();
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
}

bool SqlitePrefs::control(sqlite3_stmt* stmt, std::string_view what) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt);
        return true;
    }
    const std::string problem = describe(db_.get(), rc);
    sqlite3_reset(stmt);
    Log::error("Prefs: could not " + std::string(what) + " (" + problem + ")");
    return false;
}

void SqlitePrefs::beginBatch() {
    if (batchDepth_++ > 0 || !db_) return;
    // IMMEDIATE takes the write lock now (waiting the busy timeout for
    // another copy of the game), so no write of the batch meets a lock later.
    batchOpen_ = control(begin_.get(), "start a group of changes; they are saved one by one");
    batchFailed_ = false;
}

void SqlitePrefs::endBatch() {
    if (batchDepth_ == 0) {
        Log::error("Prefs: a group of changes ended that never started");
        return;
    }
    if (--batchDepth_ > 0 || !batchOpen_) return;
    batchOpen_ = false;
    // SQLite rolls a transaction back by itself on some failures (a full
    // disk, an I/O error); only a transaction still open is ended here.
    const bool open = sqlite3_get_autocommit(db_.get()) == 0;
    if (!batchFailed_ && open && control(commit_.get(), "save a group of changes")) return;
    if (sqlite3_get_autocommit(db_.get()) == 0) control(rollback_.get(), "drop a failed group of changes");
    batchFailed_ = false;
    Log::error("Prefs: a group of changes was not saved; it holds for this session only");
}

void SqlitePrefs::setInt(std::string_view key, int value) {
    if (!acceptable(key)) return;
    cache_.setInt(key, value);
    if (!writable()) return;
    sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert_.get(), 2, value);
    run(upsert_.get(), "key", key);
}

void SqlitePrefs::setString(std::string_view key, std::string_view value) {
    if (!acceptable(key, &value)) return;
    cache_.setString(key, value);
    if (!writable()) return;
    sqlite3_bind_text(upsert_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_.get(), 2, textData(value), static_cast<int>(value.size()), SQLITE_STATIC);
    run(upsert_.get(), "key", key);
}

void SqlitePrefs::deleteKey(std::string_view key) {
    cache_.deleteKey(key);
    if (!writable() || key.empty()) return;
    sqlite3_bind_text(remove_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    run(remove_.get(), "the removal of key", key);
}

void SqlitePrefs::deleteAll() {
    cache_.deleteAll();
    if (!writable()) return;
    run(removeAll_.get(), "the removal of all keys", {});
}

std::unique_ptr<ScoreTable> SqlitePrefs::openScoreTable() const {
    if (!persistent()) return Prefs::openScoreTable();
    return std::make_unique<SqliteScoreTable>(file_);
}

}  // namespace Engine
