#pragma once
// The score table on disk: a table of its own in the settings database.
#include <filesystem>
#include <vector>

#include "engine/services/ScoreTable.hpp"

struct sqlite3;

namespace Engine {

// Table "highscores" (name TEXT, score INTEGER, level INTEGER, date INTEGER)
// in the given database file, through a connection of its own. A row whose
// values are of the wrong kind or out of range is skipped with a log line;
// the others are shown. A table that cannot be opened or written keeps its
// runs in memory for this session (logged).
class SqliteScoreTable final : public ScoreTable {
public:
    explicit SqliteScoreTable(const std::filesystem::path& file);
    ~SqliteScoreTable() override;
    SqliteScoreTable(const SqliteScoreTable&) = delete;
    SqliteScoreTable& operator=(const SqliteScoreTable&) = delete;

    std::vector<ScoreEntry> entries() const override;
    bool persistent() const noexcept { return db_ != nullptr; }

protected:
    void store(const std::vector<ScoreEntry>& table) override;

private:
    sqlite3* db_ = nullptr;
    // After a failed write (or without a file): the table of this session.
    bool inMemory_ = false;
    std::vector<ScoreEntry> memory_;
};

}  // namespace Engine
