#include "engine/services/MemoryPrefs.hpp"

#include "core/Log.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

bool MemoryPrefs::hasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

int MemoryPrefs::getInt(std::string_view key, int defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    Log::warning("Prefs: key '" + std::string(key) + "' holds text, not an integer; using the default");
    return defaultValue;
}

std::string MemoryPrefs::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return std::string(defaultValue);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    Log::warning("Prefs: key '" + std::string(key) + "' holds an integer, not text; using the default");
    return std::string(defaultValue);
}

void MemoryPrefs::setInt(std::string_view key, int value) {
    if (!acceptable(key)) return;
    entries_.insert_or_assign(std::string(key), Entry(value));
}

void MemoryPrefs::setString(std::string_view key, std::string_view value) {
    if (!acceptable(key, &value)) return;
    // A text written again under its key goes into the storage the old one
    // had: a value saved often (the run kept at every shot) allocates
    // nothing once it has been this long.
    if (const auto it = entries_.find(key); it != entries_.end()) {
        if (std::string* old = std::get_if<std::string>(&it->second)) {
            old->assign(value);
            return;
        }
    }
    entries_.insert_or_assign(std::string(key), Entry(std::string(value)));
}

void MemoryPrefs::deleteKey(std::string_view key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

void MemoryPrefs::deleteAll() { entries_.clear(); }

}  // namespace Engine
