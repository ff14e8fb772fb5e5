#pragma once
// The table of the best runs: name, score, level reached and date, the ten
// best kept. Beside the settings (the single best score of the leaderboard
// stays there): SqliteScoreTable keeps the rows in a table of their own in
// the settings database, MemoryScoreTable is its twin for tests and for a
// run without a writable data directory.
//
// Order: higher score first; equal scores by date, the earlier run first (it
// got there first). A run enters only when the table has room or it beats
// the last entry; an equal score does not push out an earlier one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


namespace Engine {

struct ScoreEntry {
    std::string name;  // as typed: any UTF-8
    int score = 0;
    int level = 1;
    std::int64_t date = 0;  // seconds since 1970 (UTC)
    bool operator==(const ScoreEntry&) const = default;
};

class ScoreTable {
public:
    static constexpr std::size_t SIZE = 10;
    static constexpr std::size_t MAX_NAME_BYTES = 64;

    virtual ~ScoreTable() = default;
    // The table, best first; never more than SIZE.
    virtual std::vector<ScoreEntry> entries() const = 0;
    // Adds the run when it enters the table; its place (0 = best), or -1
    // when it does not enter (or is no valid run: negative score, level
    // below 1, a name that is no UTF-8 or too long; logged).
    int offer(const ScoreEntry& run);
    // The entry equal to run gets that name (its place stays: the order
    // does not look at names). False, logged, when the table holds no such
    // entry or the name is empty, no UTF-8 or too long.
    bool rename(const ScoreEntry& run, std::string_view name);
    // Whether a run of this score would enter now.
    bool wouldEnter(int score) const;

    // a before b in the table.
    static bool before(const ScoreEntry& a, const ScoreEntry& b);
    static bool validUtf8(std::string_view text);
    // Whether a row read back from storage is a run the table may show:
    // score 0..INT_MAX, level 1..INT_MAX, a date not before 1970, a name of
    // at most MAX_NAME_BYTES of UTF-8.
    static bool validStoredRow(std::string_view name, std::int64_t score, std::int64_t level, std::int64_t date);

protected:
    // Stores the table as given (sorted, at most SIZE).
    virtual void store(const std::vector<ScoreEntry>& table) = 0;
};

class MemoryScoreTable final : public ScoreTable {
public:
    std::vector<ScoreEntry> entries() const override { return table_; }

protected:
    void store(const std::vector<ScoreEntry>& table) override { table_ = table; }

private:
    std::vector<ScoreEntry> table_;
};
}  // namespace Engine
