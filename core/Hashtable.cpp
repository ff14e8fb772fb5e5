#include "core/Hashtable.hpp"

#include <algorithm>

Hashtable::Hashtable(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
}

void Hashtable::Set(std::string_view key, Value value) {
    for (Entry& e : entries_) {
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::string(key), std::move(value));
}

const Value* Hashtable::Find(std::string_view key) const {
    for (const Entry& e : entries_) {
        if (e.first == key) return &e.second;
    }
    return nullptr;
}

Value Hashtable::Get(std::string_view key) const {
    const Value* v = Find(key);
    return v ? *v : Value();
}

void Hashtable::Remove(std::string_view key) {
    std::erase_if(entries_, [key](const Entry& e) { return e.first == key; });
}
