#pragma once
// An argument table: text keys to Values, in insertion order. Tweens, timers,
// clips, text and windows take their optional settings this way; a missing
// key keeps the operation's default.
//
// A table's storage is recycled (core/Recycler.hpp): tables made and dropped
// every frame with the same few keys allocate nothing after the first.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Recycler.hpp"
#include "core/Value.hpp"

class Hashtable {
public:
    using Entry = std::pair<std::string, Value>;
    // What a table is written as ({{"key", value}, ...}): the keys are
    // copied into the table, not into a list of temporaries first.
    using Init = std::pair<std::string_view, Value>;

    Hashtable() noexcept = default;
    Hashtable(std::initializer_list<Init> entries);
    Hashtable(const Hashtable& other) : entries_(Stash::takeAtLeast(other.entries_.size())) {
        entries_ = other.entries_;
    }
    Hashtable(Hashtable&& other) noexcept : entries_(std::move(other.entries_)) {}
    Hashtable& operator=(const Hashtable& other) {
        if (this != &other) entries_ = other.entries_;
        return *this;
    }
    // The storage changes hands: this table's old storage goes back with
    // the other one.
    Hashtable& operator=(Hashtable&& other) noexcept {
        entries_.swap(other.entries_);
        other.entries_.clear();
        return *this;
    }
    ~Hashtable() { recycle(); }

    void Set(std::string_view key, Value value);
    // Adds the key when it is absent (true); a key already present keeps
    // its value (false). One search where ContainsKey and Set make two.
    bool Insert(std::string_view key, Value value);
    // The value under key, or null when absent.
    const Value* Find(std::string_view key) const;
    // The value under key, to change in place (null when absent).
    Value* findInPlace(std::string_view key);
    Value Get(std::string_view key) const;
    bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
    void Remove(std::string_view key);
    int Count() const { return static_cast<int>(entries_.size()); }
    void Clear();

    const std::vector<Entry>& entries() const { return entries_; }

private:
    using Stash = Recycler::Stash<std::vector<Entry>>;
    void recycle() noexcept;
    void append(std::string_view key, Value&& value);  // key known absent

    std::vector<Entry> entries_;
};

inline HashtableRef makeTable(std::initializer_list<Hashtable::Init> entries = {}) {
    return std::allocate_shared<Hashtable>(Recycler::BlockAllocator<Hashtable>(), entries);
}
