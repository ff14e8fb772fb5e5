/*
 * Creates a fresh in-memory score table on each request, and checks keys and texts before a write.
 * The check only logs and returns false; the calling setter must skip the write itself.
 */
#include "engine/services/Prefs.hpp"

#include "core/Log.hpp"
#include "engine/services/ScoreTable.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

std::unique_ptr<ScoreTable> Prefs::openScoreTable() const { return std::make_unique<MemoryScoreTable>(); }

bool Prefs::acceptable(std::string_view key, const std::string_view* text) {
    if (key.empty()) {
        Log::error("Prefs: refused a write with an empty key");
        return false;
    }
    if (key.size() > kMaxKeyBytes) {
        Log::error("Prefs: refused a key of " + std::to_string(key.size()) + " bytes (limit " +
                   std::to_string(kMaxKeyBytes) + ")");
        return false;
    }
    // Text is null when the value has no length to check, as for integers. A text of exactly
    // kMaxTextBytes still passes.
    if (text && text->size() > kMaxTextBytes) {
        Log::error("Prefs: refused a text value of " + std::to_string(text->size()) + " bytes for key '" +
                   std::string(key) + "' (limit " + std::to_string(kMaxTextBytes) + ")");
        return false;
    }
    return true;
}

}  // namespace Engine
