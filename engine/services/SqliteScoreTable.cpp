/*
 * Keeps the best runs as rows of an SQLite table, with a list in memory to fall back on. The base
 * class reads through entries() and passes the changed table to store(), which replaces the rows
 * in one transaction. When the database cannot be opened or a write fails, both methods turn to
 * memory_, so the game goes on with its runs for the session.
 */
#include "engine/services/SqliteScoreTable.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine {

namespace {

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 2000;

bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    Log::warning(std::string("The score table: ") + (err ? err : "error"));
    sqlite3_free(err);
    return false;
}

}  // namespace

SqliteScoreTable::SqliteScoreTable(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::warning("The score table cannot open " + file.string() + "; its runs are kept for this session only");
        // SQLite usually hands out a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        sqlite3_close(raw);
        return;
    }
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    db_ = raw;
    if (!exec(db_, "CREATE TABLE IF NOT EXISTS highscores (name TEXT, score INTEGER, level INTEGER, date INTEGER)")) {
        sqlite3_close(db_);
        db_ = nullptr;
        Log::warning("The score table keeps its runs for this session only");
    }
}

SqliteScoreTable::~SqliteScoreTable() {
    if (db_) sqlite3_close(db_);
}

std::vector<ScoreEntry> SqliteScoreTable::entries() const {
    if (inMemory_ || !db_) return memory_;
    std::vector<ScoreEntry> out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, score, level, date FROM highscores", -1, &st, nullptr) != SQLITE_OK) {
        Log::warning(std::string("The score table cannot be read: ") + sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return out;
    }
    int skipped = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const bool kinds = sqlite3_column_type(st, 0) == SQLITE_TEXT && sqlite3_column_type(st, 1) == SQLITE_INTEGER &&
                           sqlite3_column_type(st, 2) == SQLITE_INTEGER && sqlite3_column_type(st, 3) == SQLITE_INTEGER;
        if (!kinds) {
            ++skipped;
            continue;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        ScoreEntry e;
        // The length comes from SQLite, not from a terminating zero, so a zero byte inside a name
        // does not cut it short.
        e.name.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        const sqlite3_int64 score = sqlite3_column_int64(st, 1);
        const sqlite3_int64 level = sqlite3_column_int64(st, 2);
        e.date = sqlite3_column_int64(st, 3);
        if (!validStoredRow(e.name, score, level, e.date)) {
            ++skipped;
            continue;
        }
        e.score = static_cast<int>(score);
        e.level = static_cast<int>(level);
        out.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    if (skipped > 0) Log::warning("The score table skips " + std::to_string(skipped) + " damaged row(s)");
    // The query sets no order, so the rows are sorted here with the same rule offer() searches by;
    // only then does cutting to SIZE drop the lowest ones.
    std::stable_sort(out.begin(), out.end(), before);
    if (out.size() > SIZE) out.resize(SIZE);
    return out;
}

void SqliteScoreTable::store(const std::vector<ScoreEntry>& table) {
    // IMMEDIATE takes the write lock before anything is deleted. If that fails, the file is
    // untouched and the new table lives in memory_.
    if (inMemory_ || !db_ || !exec(db_, "BEGIN IMMEDIATE")) {
        inMemory_ = true;
        memory_ = table;
        return;
    }
    // Damaged rows stay where they are (never shown, never counted); the
    // good rows are replaced by the new table.
    bool ok = exec(db_, "DELETE FROM highscores WHERE typeof(name) = 'text' AND typeof(score) = 'integer' AND "
                        "typeof(level) = 'integer' AND typeof(date) = 'integer'");
    // Stays null when the delete failed; the loop then stops at once, and finalizing null does
    // nothing.
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(db_, "INSERT INTO highscores (name, score, level, date) VALUES (?, ?, ?, ?)", -1,
                                  &st, nullptr) == SQLITE_OK;
    for (const ScoreEntry& e : table) {
        if (!ok) break;
        sqlite3_bind_text(st, 1, e.name.data(), static_cast<int>(e.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, e.score);
        sqlite3_bind_int64(st, 3, e.level);
        sqlite3_bind_int64(st, 4, e.date);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // A stepped statement must be reset before the next row's values can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (ok && exec(db_, "COMMIT")) return;
    // Brings back the rows deleted above, so the file keeps its previous table.
    exec(db_, "ROLLBACK");
    Log::warning("The score table could not be written; its runs are kept for this session only");
    // From here entries() answers from memory_, which holds the table that could not be saved, and
    // later calls of store() no longer try the file.
    inMemory_ = true;
    memory_ = table;
}

}  // namespace Engine
