#pragma once
// An ordered record of key/value pairs, stored flat in ValueKey (key at even
// positions, its value right after). A key occurs at most once; writing a key
// again moves its pair to the end, so iteration by position follows the order
// of last writes.
//
// Keys match by identity (Value::identical): the same object, or a text of the
// same content. Integer keys are boxed and found only through the integer
// forms of ContainsKey and RemoveByKey.
//
// A record's storage is recycled (core/Recycler.hpp), as an argument
// table's is.
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "core/Recycler.hpp"
#include "core/Value.hpp"

class DynamicObject {
public:
    // What a record is written as ({{"key", value}, ...}): text keys in
    // that order, a repeated key keeping its last value in its last place,
    // as Add would leave them.
    using Init = std::pair<std::string_view, Value>;

    DynamicObject() noexcept = default;
    DynamicObject(std::initializer_list<Init> pairs);
    DynamicObject(const DynamicObject& other) : ValueKey(Stash::takeAtLeast(other.ValueKey.size())) {
        ValueKey = other.ValueKey;
    }
    DynamicObject(DynamicObject&& other) noexcept : ValueKey(std::move(other.ValueKey)) {}
    DynamicObject& operator=(const DynamicObject& other) {
        if (this != &other) ValueKey = other.ValueKey;
        return *this;
    }
    DynamicObject& operator=(DynamicObject&& other) noexcept {
        ValueKey.swap(other.ValueKey);
        other.ValueKey.clear();
        return *this;
    }
    ~DynamicObject() { Stash::give(std::move(ValueKey)); }

    ValueList ValueKey;

    void Add(Value key, Value value);
    // A text key written in place: no key value made and moved first (the
    // records of play are built with literal keys, a hundred at a burst).
    template <std::size_t N>
    void Add(const char (&key)[N], Value value) {
        addText(std::string_view(key), std::move(value));
    }
    // Item set: the type text is ignored, as the callers' own bookkeeping.
    void Set(Value key, Value value) { Add(std::move(key), std::move(value)); }

    // The value under key, or an empty value when the key is absent.
    Value Get(const Value& key) const;
    Value Get(std::string_view textKey) const;
    Value Get(const char* textKey) const { return Get(std::string_view(textKey)); }
    // In-place access to an existing text key's value (null when absent).
    Value* Find(std::string_view textKey);

    int ContainsKey(const Value& key) const;  // object form
    int ContainsKey(int key) const;           // integer form
    int ContainsKey(const char* key) const { return ContainsKey(Value(key)); }

    // Value and key of the pair at a position; empty past the end.
    Value GetAt(int index) const;
    Value KeyAt(int index) const;
    void RemoveAt(int index);
    void RemoveByKey(const Value& key);
    void RemoveByKey(int key);

    int Count() const { return static_cast<int>(ValueKey.size() / 2); }
    void Clear() { ValueKey.clear(); }

private:
    using Stash = Recycler::Stash<ValueList>;
    int indexOfText(std::string_view key) const;
    void addText(std::string_view key, Value&& value);
    // Room for one more pair at the end, in kept storage where there is some.
    void makeRoomForPair() {
        if (ValueKey.size() + 2 > ValueKey.capacity()) growForPair();
    }
    void growForPair();
};

inline DynamicObjectRef makeRecord() { return std::allocate_shared<DynamicObject>(Recycler::BlockAllocator<DynamicObject>()); }
// A record made with its pairs: one take of storage and one copy of each
// value, for the records events carry a hundred at a time.
inline DynamicObjectRef makeRecord(std::initializer_list<DynamicObject::Init> pairs) {
    return std::allocate_shared<DynamicObject>(Recycler::BlockAllocator<DynamicObject>(), pairs);
}
