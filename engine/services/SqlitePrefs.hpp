#pragma once
// The settings store on disk: one SQLite database file, one row per key.
//
// Durability: WAL journal with synchronous=FULL and every write its own
// transaction, committed before the setter returns; a process killed right
// after a write, or a power cut after it, keeps the value. Writes inside a
// Batch share one transaction, committed when the outermost Batch ends; a
// kill before that keeps none of them. A batch that cannot take the write
// lock saves its writes one by one (logged); one whose write or commit fails
// keeps all of its values for this session only (logged).
//
// Failure policy (the game must always start and keep running):
// - A file SQLite cannot use as this store (not a database, damaged pages, a
//   foreign layout, a directory in its place) is moved aside, together with
//   its journal, under a ".broken-<time>" name, with a log line; the store
//   starts empty on a fresh file. Nothing is deleted.
// - A file that cannot be opened for writing for other reasons (full disk,
//   read-only or missing directory, locked by another process, I/O errors)
//   is left untouched; its values are read when it can at least be read
//   (on a read-only medium through SQLite's immutable mode), and the store
//   runs in memory for this session, with a log line.
// - Two copies of the game making the file at once both end up using it.
// - A write that cannot be committed (full disk, read-only medium) is logged;
//   the new value still answers reads for the rest of the session.
// Keys and values always travel as bound parameters, never in SQL text.
#include <filesystem>
#include <memory>

#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/Prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqlitePrefs final : public ForwardingPrefs {
public:
    explicit SqlitePrefs(std::filesystem::path file);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::unique_ptr<ScoreTable> openScoreTable() const override;

    // False when the store fell back to memory for this session.
    bool persistent() const noexcept { return db_ != nullptr; }
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const noexcept;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const noexcept;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

    enum class OpenOutcome { Ok, Unusable, Unavailable };
    OpenOutcome tryOpen(std::string& problem);
    bool moveAside();
    // Reads the file without writing anything (the fallback when it cannot be
    // opened for writing); false when even that fails.
    bool loadReadOnly();
    // Runs a prepared write; logs and returns false when it did not commit
    // (or, inside a batch, did not go into the batch's transaction).
    bool run(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
    // Whether the next write should be sent to the file at all (not when a
    // batch's transaction has already failed).
    bool writable() const noexcept { return db_ && !batchFailed_; }
    // Runs one prepared statement of transaction control; logs and returns
    // false when it fails.
    bool control(sqlite3_stmt* stmt, std::string_view what);
    // Finalizes the statements, then closes the database.
    void close();

    const Prefs& readsFrom() const override { return cache_; }
    void beginBatch() override;
    void endBatch() override;

    std::filesystem::path file_;
    MemoryPrefs cache_;
    // Declared before the statements: statements must be finalized first.
    Db db_;
    Stmt upsert_;
    Stmt remove_;
    Stmt removeAll_;
    // Transaction control, prepared once like the writes: a save inside a
    // batch then compiles no SQL (SQLite's own working memory is its own).
    Stmt begin_;
    Stmt commit_;
    Stmt rollback_;
    int batchDepth_ = 0;
    bool batchOpen_ = false;    // the outermost batch holds a transaction
    bool batchFailed_ = false;  // a write of it failed: the rest stay in memory
};

}  // namespace Engine
