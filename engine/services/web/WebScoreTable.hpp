#pragma once
// The score table of the browser build: the table in memory, written
// through at once as one JSON text to a storage slot of its own (the page's
// localStorage item beside the settings' one: LocalStorage.hpp), so a
// reload or a closed tab keeps it.
//
// Slot text: {"format":1,"rows":[{"name":TEXT,"score":N,"level":N,"date":N},...]}.
// Reading is defensive: a row that is no such object, or whose values are
// of the wrong kind or out of range (ScoreTable::validStoredRow), is skipped
// with one log line for all of them; the others are shown, best first, at
// most SIZE. A slot that is not that text at all is logged and replaced by
// the next run that enters.
//
// Storage that cannot be used, or refuses a write (private mode, quota),
// gives a log line; the table then holds its runs for this visit only.
#include <vector>

#include "engine/services/ScoreTable.hpp"
#include "engine/services/web/WebPrefs.hpp"

namespace Engine {

class WebScoreTable final : public ScoreTable {
public:
    explicit WebScoreTable(PrefsSlot slot);

    std::vector<ScoreEntry> entries() const override { return table_; }
    // Whether the runs reach the storage (false: this visit only).
    bool persistent() const noexcept { return persistent_; }

    // The slot text of a table, and back (for the table and its tests).
    static std::string encode(const std::vector<ScoreEntry>& table);
    // The valid rows of a slot text, best first, at most SIZE; nothing when
    // the text is not a slot text. `skipped` counts the rows left out.
    static std::optional<std::vector<ScoreEntry>> decode(const std::string& text, int& skipped);

protected:
    void store(const std::vector<ScoreEntry>& table) override;

private:
    PrefsSlot slot_;
    std::vector<ScoreEntry> table_;
    bool persistent_ = true;
};

}  // namespace Engine
