/*
 * Holds the score table in memory and keeps a JSON copy in a slot of its own. The constructor
 * reads the slot once and lets decode() drop damaged rows, order the rest and cut them to SIZE.
 * Afterwards store() replaces the table in memory and writes it out whole. If the slot is unusable
 * or refuses a write, persistent_ turns false and the table lives in memory only.
 */
#include "engine/services/web/WebScoreTable.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Log.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

namespace {
// Written by encode() and required by decode(); a slot with another number is treated as not
// holding this table.
constexpr int kFormat = 1;
}

WebScoreTable::WebScoreTable(PrefsSlot slot) : slot_(std::move(slot)) {
    persistent_ = slot_.usable();
    if (!persistent_) {
        Log::error("The score table: " + slot_.describe + " is unavailable; its runs are kept for this visit only");
        return;
    }
    const std::optional<std::string> text = slot_.read();
    if (!text) return;  // no run entered yet
    int skipped = 0;
    std::optional<std::vector<ScoreEntry>> rows = decode(*text, skipped);
    if (!rows) {
        Log::warning("The score table: " + slot_.describe + " does not hold this game's table; starting empty "
                     "(it is replaced when a run enters)");
        return;
    }
    // Nothing is written back here, so the damaged rows stay in the slot until the next store().
    if (skipped > 0) Log::warning("The score table skips " + std::to_string(skipped) + " damaged row(s) in " + slot_.describe);
    table_ = std::move(*rows);
}

std::string WebScoreTable::encode(const std::vector<ScoreEntry>& table) {
    nlohmann::json rows = nlohmann::json::array();
    for (const ScoreEntry& e : table) {
        rows.push_back({{"name", e.name}, {"score", e.score}, {"level", e.level}, {"date", e.date}});
    }
    // Names are checked UTF-8 when they enter; the replacement only guards
    // the text the storage keeps.
    return nlohmann::json{{"format", kFormat}, {"rows", std::move(rows)}}.dump(-1, ' ', false,
                                                                              nlohmann::json::error_handler_t::replace);
}

// Null means the text as a whole is not a table; a bad row only raises `skipped`. A text with
// three rows, one lacking its date, gives two rows and skipped = 1.
std::optional<std::vector<ScoreEntry>> WebScoreTable::decode(const std::string& text, int& skipped) {
    skipped = 0;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    const auto format = doc.find("format");
    const auto rows = doc.find("rows");
    if (format == doc.end() || *format != kFormat || rows == doc.end() || !rows->is_array()) return std::nullopt;
    std::vector<ScoreEntry> out;
    for (const nlohmann::json& row : *rows) {
        // Only whole numbers pass: a score stored as 12.0 parses as a float and yields nothing, so
        // its row is skipped.
        const auto integer = [&row](const char* key) -> std::optional<std::int64_t> {
            const auto it = row.find(key);
            if (it == row.end() || !it->is_number_integer()) return std::nullopt;
            // A value beyond int64 parses as unsigned: out of range either way.
            if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
                return std::nullopt;
            }
            return it->get<std::int64_t>();
        };
        // The order matters: row["name"] on a const row is valid only once the key is known to
        // exist.
        if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) {
            ++skipped;
            continue;
        }
        const std::optional<std::int64_t> score = integer("score"), level = integer("level"), date = integer("date");
        const std::string name = row["name"].get<std::string>();
        // The values are checked while still 64 bits wide, ahead of the casts to int below.
        if (!score || !level || !date || !validStoredRow(name, *score, *level, *date)) {
            ++skipped;
            continue;
        }
        out.push_back({name, static_cast<int>(*score), static_cast<int>(*level), *date});
    }
    // Sorting comes before the cut, so the rows dropped are the last by before() and not merely
    // the last stored. Being stable, it leaves ties in their stored order.
    std::stable_sort(out.begin(), out.end(), before);
    if (out.size() > SIZE) out.resize(SIZE);
    return out;
}

void WebScoreTable::store(const std::vector<ScoreEntry>& table) {
    // Memory is updated first, so the new table holds for this visit even when the write fails.
    table_ = table;
    if (!persistent_) return;
    if (!slot_.write(encode(table_))) {
        // Later calls then return before the write, and the error is not repeated.
        persistent_ = false;
        Log::error("The score table: " + slot_.describe + " refused the table (full, or turned off); "
                   "its runs are kept for this visit only");
    }
}

}  // namespace Engine
