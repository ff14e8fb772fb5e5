#include "core/Hashtable.hpp"

#include <algorithm>

#include "core/SameText.hpp"

namespace {
constexpr std::size_t kUsualKeys = 4;  // what most tables hold
}

Hashtable::Hashtable(std::initializer_list<Init> entries)
    : entries_(Stash::takeAtLeast(std::max(kUsualKeys, entries.size()))) {
    if (entries_.capacity() < entries.size()) entries_.reserve(std::max(kUsualKeys, entries.size()));
    // Each value copied once, straight into its entry (a table is made
    // like this for every tween and delayed call).
    for (const Init& e : entries) {
        if (Value* v = findInPlace(e.first)) {
            *v = e.second;  // a key given twice: the last one holds, as with Set
        } else {
            append(e.first, Value(e.second));
        }
    }
}

Value* Hashtable::findInPlace(std::string_view key) {
    for (Entry& e : entries_) {
        if (sameText(e.first, key)) return &e.second;
    }
    return nullptr;
}

void Hashtable::recycle() noexcept {
    for (Entry& e : entries_) Recycler::LongStrings::give(std::move(e.first));
    Stash::give(std::move(entries_));
}

void Hashtable::Clear() {
    for (Entry& e : entries_) Recycler::LongStrings::give(std::move(e.first));
    entries_.clear();
}

void Hashtable::Set(std::string_view k, Value value) {
    if (Value* v = findInPlace(k)) {
        *v = std::move(value);
        return;
    }
    append(k, std::move(value));
}

bool Hashtable::Insert(std::string_view k, Value value) {
    if (findInPlace(k)) return false;
    append(k, std::move(value));
    return true;
}

void Hashtable::append(std::string_view k, Value&& value) {
    if (entries_.capacity() == 0) {
        entries_ = Stash::takeAtLeast(kUsualKeys);
        if (entries_.capacity() == 0) entries_.reserve(kUsualKeys);  // one allocation for the usual few keys
    }
    Stash::makeRoom(entries_);
    entries_.emplace_back(Recycler::recycledString(k), std::move(value));
}

const Value* Hashtable::Find(std::string_view key) const { return const_cast<Hashtable*>(this)->findInPlace(key); }

Value Hashtable::Get(std::string_view key) const {
    const Value* v = Find(key);
    return v ? *v : Value();
}

void Hashtable::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!sameText(it->first, key)) continue;
        Recycler::LongStrings::give(std::move(it->first));
        entries_.erase(it);  // a key occurs once
        return;
    }
}
