/*
 * Holds the rules of the best-runs table, independent of where the rows are kept. Changes follow
 * one path: read the whole table through entries(), alter that copy, and hand it back to store().
 * Places are found by binary search, so entries() must return its rows already sorted by before().
 */
#include "engine/services/ScoreTable.hpp"

#include <algorithm>
#include <climits>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine {

bool ScoreTable::before(const ScoreEntry& a, const ScoreEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.date < b.date;
}

bool ScoreTable::validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and ends as (3 << 6) |
        // 0x29 = 0xE9. A sequence cut off by the end of the text is refused before reading past
        // it.
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size()) return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

bool ScoreTable::validStoredRow(std::string_view name, std::int64_t score, std::int64_t level, std::int64_t date) {
    // Compared as 64-bit values, before the caller narrows them to int: 4294967301 is refused here
    // instead of turning into 5.
    return score >= 0 && score <= INT_MAX && level >= 1 && level <= INT_MAX && date >= 0 && name.size() <= MAX_NAME_BYTES &&
           validUtf8(name);
}

int ScoreTable::offer(const ScoreEntry& run) {
    if (run.score < 0 || run.level < 1 || run.name.size() > MAX_NAME_BYTES || !validUtf8(run.name)) {
        Log::warning("A run with a negative score, a level below 1 or a name that is no short UTF-8 text is not "
                     "entered in the score table");
        return -1;
    }
    std::vector<ScoreEntry> table = entries();
    // upper_bound puts the run behind entries equal in score and date. With scores 300, 200, 100,
    // a run of 200 with a later date gets place 2.
    const auto at = std::upper_bound(table.begin(), table.end(), run, before);
    // Taken before insert(), which invalidates the iterator.
    const auto place = static_cast<std::size_t>(at - table.begin());
    if (place >= SIZE) return -1;
    table.insert(at, run);
    if (table.size() > SIZE) table.resize(SIZE);
    store(table);
    return static_cast<int>(place);
}

bool ScoreTable::rename(const ScoreEntry& run, std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_BYTES || !validUtf8(name)) {
        Log::warning("A score table entry is not renamed to an empty name or one that is no short UTF-8 text");
        return false;
    }
    std::vector<ScoreEntry> table = entries();
    // Compares all four fields, so run must carry the name currently stored; a second rename needs
    // the entry with its new name.
    const auto it = std::find(table.begin(), table.end(), run);
    if (it == table.end()) {
        Log::warning("The run to rename is no longer in the score table; the name is not given");
        return false;
    }
    if (it->name == name) return true;
    it->name = name;
    store(table);
    return true;
}

bool ScoreTable::wouldEnter(int score) const {
    const std::vector<ScoreEntry> table = entries();
    // The size test comes first, so back() is never called on an empty table.
    return table.size() < SIZE || score > table.back().score;
}

}  // namespace Engine
