#pragma once
// An argument table: text keys to Values, in insertion order. Tweens, timers,
// clips, text and windows take their optional settings this way; a missing
// key keeps the operation's default.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Value.hpp"

class Hashtable {
public:
    using Entry = std::pair<std::string, Value>;

    Hashtable() = default;
    Hashtable(std::initializer_list<Entry> entries);

    void Set(std::string_view key, Value value);
    // The value under key, or null when absent.
    const Value* Find(std::string_view key) const;
    Value Get(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    void Remove(std::string_view key);
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear() { entries_.clear(); }

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

inline HashtableRef makeTable(std::initializer_list<Hashtable::Entry> entries = {}) {
    return std::make_shared<Hashtable>(entries);
}
