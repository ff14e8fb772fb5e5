/*
 * Keeps the settings in memory and mirrors them whole into one text slot. The constructor loads
 * the slot once through decode(); later changes go through changed() to flush(), which encodes all
 * values and writes them in one piece. An open batch holds that write back until endBatch() closes
 * the outermost level. Once the slot proves unusable or refuses a write, persistent_ is false and
 * changes stay in memory.
 */
#include "engine/services/web/WebPrefs.hpp"

#include <limits>

#include <nlohmann/json.hpp>

#include "core/Log.hpp"
#include "engine/services/web/WebScoreTable.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

namespace {
// decode() accepts exactly this number, so raising it makes slots already stored count as foreign
// and start on defaults.
constexpr int kFormat = 1;
}

WebPrefs::WebPrefs(PrefsSlot slot) : slot_(std::move(slot)) {
    // Tested before load(), since calling an empty read function would throw.
    persistent_ = slot_.usable();
    if (!persistent_) {
        Log::error("Prefs: " + slot_.describe + " is unavailable (private browsing, or storage turned off); "
                   "the settings and scores hold for this visit only");
        return;
    }
    load();
}

void WebPrefs::load() {
    const std::optional<std::string> text = slot_.read();
    if (!text) return;  // a first visit
    if (!decode(*text, memory_, slot_.describe)) {
        Log::warning("Prefs: " + slot_.describe + " does not hold this game's settings; starting on defaults "
                     "(it is replaced at the next change)");
    }
}

// The outer shape is checked before `into` is touched, so a false return leaves it unchanged.
bool WebPrefs::decode(const std::string& text, MemoryPrefs& into, const std::string& what) {
    // With exceptions off, broken JSON gives a discarded value, which fails is_object().
    // contains() must precede doc["values"], as operator[] on a const document needs the key to
    // exist.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) return false;
    if (const auto format = doc.find("format"); format == doc.end() || *format != kFormat) return false;
    for (const auto& [key, value] : doc["values"].items()) {
        if (value.is_number_integer()) {
            const auto n = value.get<long long>();
            // Compared before narrowing: 3000000000 is above 2147483647, so it falls through to
            // the warning instead of becoming another number.
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
                into.setInt(key, static_cast<int>(n));
                continue;
            }
        } else if (value.is_string()) {
            into.setString(key, value.get<std::string>());
            continue;
        }
        Log::warning("Prefs: skipped key '" + key + "' in " + what + ": stored value is neither an integer nor text");
    }
    return true;
}

std::string WebPrefs::encode(const MemoryPrefs::Entries& values, bool& lossy) {
    nlohmann::json doc = {{"format", kFormat}, {"values", nlohmann::json::object()}};
    nlohmann::json& out = doc["values"];
    for (const auto& [key, entry] : values) {
        if (const int* i = std::get_if<int>(&entry)) {
            out[key] = *i;
        } else {
            out[key] = std::get<std::string>(entry);
        }
    }
    lossy = false;
    // The strict dump throws on bad UTF-8, which is how lossy is found out.
    try {
        return doc.dump();
    } catch (const nlohmann::json::type_error&) {
        // A key or text that is not UTF-8: the storage holds text only.
        lossy = true;
        return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

std::unique_ptr<ScoreTable> WebPrefs::openScoreTable() const {
    PrefsSlot scores;
    if (slot_.sibling) {
        scores = slot_.sibling("highscores");
    } else {
        // Makes usable() false, so the table runs from memory and never calls the empty read and
        // write.
        scores.available = false;
        scores.describe = "the score table's storage beside " + slot_.describe;
    }
    return std::make_unique<WebScoreTable>(std::move(scores));
}

void WebPrefs::setInt(std::string_view key, int value) {
    if (!acceptable(key)) return;
    memory_.setInt(key, value);
    changed();
}

void WebPrefs::setString(std::string_view key, std::string_view value) {
    if (!acceptable(key, &value)) return;
    memory_.setString(key, value);
    changed();
}

void WebPrefs::deleteKey(std::string_view key) {
    // Deleting an absent key costs no write.
    if (!memory_.hasKey(key)) return;
    memory_.deleteKey(key);
    changed();
}

void WebPrefs::deleteAll() {
    memory_.deleteAll();
    changed();
}

void WebPrefs::endBatch() {
    if (batchDepth_ == 0) {
        Log::error("Prefs: a group of changes ended that never started");
        return;
    }
    // With two nested batches the first end takes the depth from 2 to 1 and writes nothing; the
    // second reaches 0 and flushes, if something changed.
    if (--batchDepth_ == 0 && dirty_) flush();
}

void WebPrefs::changed() {
    dirty_ = true;
    if (batchDepth_ == 0) flush();
}

void WebPrefs::flush() {
    dirty_ = false;
    if (!persistent_) return;
    bool lossy = false;
    const std::string text = encode(memory_.entries(), lossy);
    if (lossy && !reportedLossy_) {
        reportedLossy_ = true;
        Log::warning("Prefs: a stored text is not UTF-8; " + slot_.describe + " keeps it with its bad bytes replaced");
    }
    if (!slot_.write(text)) {
        // One refusal ends all further attempts, so the error is logged once.
        persistent_ = false;
        Log::error("Prefs: " + slot_.describe + " refused the settings (full, or turned off); "
                   "from now on they hold for this visit only");
    }
}

}  // namespace Engine
