/*
 * Keeps key/value pairs in one flat list and finds them by walking the keys in order. Lookups
 * yield a pair's position or -1, and the accessors turn that into slots: pair 3 has its key in
 * slot 6 and its value in slot 7. Writing removes the old pair first and appends the new one,
 * which keeps keys unique and the last write at the end.
 */
#include "core/DynamicObject.hpp"

#include <algorithm>

#include "core/SameText.hpp"

namespace {

bool isIntKey(const Value& v, int key) { return v.is(Value::Kind::Int) && v.asInt() == key; }

}  // namespace

namespace {
constexpr std::size_t kUsualValues = 8;  // four pairs: what most records hold
}

DynamicObject::DynamicObject(std::initializer_list<Init> pairs)
    : ValueKey(Stash::takeAtLeast(std::max(kUsualValues, pairs.size() * 2))) {
    // The recycled list may come with less capacity than asked for, so the room is secured here,
    // once for all pairs.
    if (ValueKey.capacity() < pairs.size() * 2) ValueKey.reserve(std::max(kUsualValues, pairs.size() * 2));
    for (auto p = pairs.begin(); p != pairs.end(); ++p) {
        // Only a key given twice in the list can be here already.
        const bool repeated = std::any_of(pairs.begin(), p, [&](const Init& q) { return sameText(q.first, p->first); });
        // Writing a = 1, b = 2, a = 3 leaves b = 2, a = 3.
        if (repeated) RemoveAt(indexOfText(p->first));
        ValueKey.emplace_back(p->first);
        ValueKey.push_back(p->second);
    }
}

int DynamicObject::indexOfText(std::string_view key) const {
    for (std::size_t i = 0; i < ValueKey.size(); i += 2) {
        // textIf gives null for a key that is not text, so such keys are passed over.
        const std::string* k = ValueKey[i].textIf();
        if (k && sameText(*k, key)) return static_cast<int>(i / 2);
    }
    return -1;
}

void DynamicObject::Add(Value key, Value value) {
    // An integer key replaces the pair with the same integer so that the
    // "one pair per key" invariant holds for boxed integers too.
    // A text key (nearly every key) is found by its content alone: what
    // identity means for texts, without the general comparison.
    const int at = key.is(Value::Kind::Int)    ? ContainsKey(key.asInt())
                   : key.is(Value::Kind::Text) ? indexOfText(key.asText())
                                               : ContainsKey(key);
    // Removing before making room lets a replaced pair's two slots be used again, so overwriting a
    // key needs no larger storage.
    if (at >= 0) RemoveAt(at);
    makeRoomForPair();
    ValueKey.push_back(std::move(key));
    ValueKey.push_back(std::move(value));
}

void DynamicObject::addText(std::string_view key, Value&& value) {
    if (const int at = indexOfText(key); at >= 0) RemoveAt(at);
    makeRoomForPair();
    ValueKey.emplace_back(key);
    ValueKey.push_back(std::move(value));
}

void DynamicObject::growForPair() {
    // Capacity 0 means there are no pairs to lose, so the whole list can be replaced by a recycled
    // one, or by a fresh reserve when none was to be had.
    if (ValueKey.capacity() == 0) {
        ValueKey = Stash::takeAtLeast(kUsualValues);
        if (ValueKey.capacity() == 0) ValueKey.reserve(kUsualValues);
    }
    Stash::makeRoom(ValueKey, 2);
}

Value DynamicObject::Get(const Value& key) const {
    if (key.is(Value::Kind::Text)) return Get(std::string_view(key.asText()));
    const int at = ContainsKey(key);
    // A copy is returned, and an absent key looks the same as a stored empty value; for text keys
    // Find tells the two apart.
    return at >= 0 ? ValueKey[static_cast<std::size_t>(at) * 2 + 1] : Value();
}

Value DynamicObject::Get(std::string_view textKey) const {
    const int at = indexOfText(textKey);
    return at >= 0 ? ValueKey[static_cast<std::size_t>(at) * 2 + 1] : Value();
}

Value* DynamicObject::Find(std::string_view textKey) {
    const int at = indexOfText(textKey);
    // The pointer goes stale once a pair is added or removed, as either can move the values.
    return at >= 0 ? &ValueKey[static_cast<std::size_t>(at) * 2 + 1] : nullptr;
}

// Returns a position, not a yes or no: 0 is a hit on the first pair, and only -1 means absent.
int DynamicObject::ContainsKey(const Value& key) const {
    for (std::size_t i = 0; i < ValueKey.size(); i += 2) {
        if (Value::identical(ValueKey[i], key)) return static_cast<int>(i / 2);
    }
    return -1;
}

int DynamicObject::ContainsKey(int key) const {
    for (std::size_t i = 0; i < ValueKey.size(); i += 2) {
        if (isIntKey(ValueKey[i], key)) return static_cast<int>(i / 2);
    }
    return -1;
}

Value DynamicObject::GetAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) * 2 >= ValueKey.size()) return {};
    return ValueKey[static_cast<std::size_t>(index) * 2 + 1];
}

Value DynamicObject::KeyAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) * 2 >= ValueKey.size()) return {};
    return ValueKey[static_cast<std::size_t>(index) * 2];
}

void DynamicObject::RemoveAt(int index) {
    // Ignoring a negative index makes RemoveByKey harmless for an absent key, whose lookup gives
    // -1.
    if (index < 0 || static_cast<std::size_t>(index) * 2 >= ValueKey.size()) return;
    const auto first = ValueKey.begin() + static_cast<std::ptrdiff_t>(index) * 2;
    // Later pairs move down one position and keep their order: removing pair 1 erases slots 2 and
    // 3, and pair 2 becomes pair 1.
    ValueKey.erase(first, first + 2);
}

void DynamicObject::RemoveByKey(const Value& key) { RemoveAt(ContainsKey(key)); }
void DynamicObject::RemoveByKey(int key) { RemoveAt(ContainsKey(key)); }
