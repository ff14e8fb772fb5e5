#pragma once
// Reading optional settings from an argument table: a key counts when it is
// present; a value of the wrong kind is logged (naming the owner and the
// key) and ignored, so the setting keeps its default instead of aborting.
// Numbers of any kind read as float or int.
#include <string>
#include <string_view>
#include <vector>

#include "core/Array.hpp"
#include "core/Hashtable.hpp"
#include "core/Log.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display::Para {

inline const Value* find(const Hashtable* para, std::string_view key) {
    if (!para) return nullptr;
    const Value* v = para->Find(key);
    return v && !v->isEmpty() ? v : nullptr;
}

inline void wrongKind(std::string_view owner, std::string_view key, const Value& v, const char* wanted) {
    Utils::Log::warning(std::string(owner) + ": \"" + std::string(key) + "\" should be " + wanted + ", not " +
                        Value::kindName(v.kind()) + "; ignored");
}

inline bool read(const Hashtable* para, std::string_view owner, std::string_view key, float& out) {
    const Value* v = find(para, key);
    if (!v) return false;
    if (!v->isNumber()) return wrongKind(owner, key, *v, "a number"), false;
    out = v->asFloat();
    return true;
}

inline bool read(const Hashtable* para, std::string_view owner, std::string_view key, int& out) {
    const Value* v = find(para, key);
    if (!v) return false;
    if (!v->isNumber()) return wrongKind(owner, key, *v, "a number"), false;
    const double d = v->asDouble();
    // Out of int range (or NaN) would be undefined to convert.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) return wrongKind(owner, key, *v, "an int in range"), false;
    out = static_cast<int>(d);
    return true;
}

inline bool read(const Hashtable* para, std::string_view owner, std::string_view key, bool& out) {
    const Value* v = find(para, key);
    if (!v) return false;
    if (!v->is(Value::Kind::Bool)) return wrongKind(owner, key, *v, "a bool"), false;
    out = v->asBool();
    return true;
}

inline bool read(const Hashtable* para, std::string_view owner, std::string_view key, std::string& out) {
    const Value* v = find(para, key);
    if (!v) return false;
    if (!v->is(Value::Kind::Text)) return wrongKind(owner, key, *v, "a text"), false;
    out = v->asText();
    return true;
}

// The node a template field names; null, logged with the owner's name,
// when the field names none.
inline Engine::Node* node(const Hashtable& fields, std::string_view owner, std::string_view key) {
    const Value* v = fields.Find(key);
    Engine::Node* n = v ? v->asObject<Engine::Node>() : nullptr;
    if (!n) Utils::Log::error(std::string(owner) + ": the scene gives no \"" + std::string(key) + "\"");
    return n;
}

// The behaviour T on the node a template field names; null (logged) when
// the field names no node or the node has no T.
template <class T>
T* part(const Hashtable& fields, std::string_view owner, std::string_view key) {
    Engine::Node* n = node(fields, owner, key);
    if (!n) return nullptr;
    T* found = n->behaviour<T>();
    if (!found) {
        Utils::Log::error(std::string(owner) + ": \"" + std::string(key) + "\" is not the kind of part needed");
    }
    return found;
}

// A value's text; empty for anything that is not a text.
inline std::string textOf(const Value& v) { return v.is(Value::Kind::Text) ? v.asText() : std::string(); }

// The elements of a list or core Array value; null for anything else.
inline const ValueList* listOf(const Value& v) {
    if (v.is(Value::Kind::List)) return v.asList().get();
    if (v.is(Value::Kind::Array)) return &v.asArray()->My;
    return nullptr;
}

// A template field holding a list: each element converted by `convert`
// (which gives a default for an element of the wrong kind). A field that
// is not a list is logged and leaves `out` as it was.
template <class T, class Convert>
void readList(const Hashtable& fields, std::string_view owner, std::string_view key, std::vector<T>& out,
              Convert&& convert) {
    const Value* v = fields.Find(key);
    if (!v) return;
    const ValueList* list = listOf(*v);
    if (!list) return wrongKind(owner, key, *v, "a list");
    out.clear();
    for (const Value& e : *list) out.push_back(convert(e));
}

}  // namespace Tavolin::Core::Display::Para
