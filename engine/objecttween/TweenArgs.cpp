/*
 * Builds tween argument tables, reads typed settings from them, compares them and sends the
 * callbacks they name. A table usually begins in Hash and goes through Normalised or ModifyArgs,
 * which lower the keys and turn numbers into floats. The readers, SameTween and SendCallback look
 * keys up as given, so they count on that step having been done. Bad input is mostly answered with
 * a log line and a default, while a callback name that is not text is reported back to the caller.
 */
#include "engine/objecttween/TweenArgs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/objecttween/AsciiCase.hpp"

using Tavolin::Core::Utils::Log;

namespace TweenArgs {
namespace {

// Ints and doubles become floats, so 1 and 1.0 are stored as the same kind; other values pass
// through unchanged.
Value asFloatValue(const Value& v) {
    if (v.is(Value::Kind::Int) || v.is(Value::Kind::Double)) return Value(v.asFloat());
    return v;
}

// An enum value given as a number: whole and within [0, count).
bool wholeIndex(const Value& v, int count, int& out) {
    if (!v.isNumber()) return false;
    const double d = v.asDouble();
    // Written as !(d >= 0) so that NaN is refused along with negatives. For count 3, 2.0 passes
    // while 1.5 and 3 do not. The range is checked before the cast, which could otherwise
    // overflow.
    if (!(d >= 0) || d >= count || std::floor(d) != d) return false;
    out = static_cast<int>(d);
    return true;
}

// The position in this list is cast to TweenLoopType, so the order must follow the enum's values.
constexpr std::string_view kLoopNames[] = {"none", "loop", "pingPong"};

std::optional<TweenLoopType> parseLoop(std::string_view text) {
    for (int i = 0; i < 3; ++i) {
        if (equalsIgnoreCase(kLoopNames[i], text)) return static_cast<TweenLoopType>(i);
    }
    int n = -1;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number has to fill the whole text: "2" gives pingPong, but "2x" stops early and " 2"
    // fails, as from_chars skips no spaces.
    if (res.ec == std::errc() && res.ptr == text.data() + text.size() && n >= 0 && n < 3) {
        return static_cast<TweenLoopType>(n);
    }
    return std::nullopt;
}

// The three table keys of one callback, written out in lower case so that sending one, as happens
// for "onupdate" on every step, joins no strings.
struct CallbackKeys {
    std::string_view name, target, params;
};
constexpr CallbackKeys kCallbacks[] = {
    {"onstart", "onstarttarget", "onstartparams"},
    {"onupdate", "onupdatetarget", "onupdateparams"},
    {"oncomplete", "oncompletetarget", "oncompleteparams"},
};

// The node a callback goes to: a node, or the node of a behaviour.
Engine::Node* receiverNode(const Value& v) {
    if (Engine::Node* n = v.asObject<Engine::Node>()) return n;
    if (Engine::Behaviour* b = v.asObject<Engine::Behaviour>()) return &b->node();
    return nullptr;
}

}  // namespace

HashtableRef Hash(std::initializer_list<Value> items) {
    if (items.size() % 2 != 0) {
        Log::error("Tween Error: Hash requires an even number of arguments!");
        return nullptr;
    }
    auto table = makeTable();
    for (auto it = items.begin(); it != items.end(); it += 2) {
        if (!it->is(Value::Kind::Text)) {
            Log::error(std::string("Tween Error: Hash key is not text but ") + Value::kindName(it->kind()) +
                       "; pair skipped");
            continue;
        }
        if (table->ContainsKey(it->asText())) {
            Log::warning("Tween Error: Hash key \"" + it->asText() + "\" given twice; the last value is kept");
        }
        // The even count checked above guarantees that a value follows every key.
        table->Set(it->asText(), *(it + 1));
    }
    return table;
}

HashtableRef Normalised(const Hashtable& args) {
    auto out = makeTable();
    // One scratch key for every call: a long key would allocate each time.
    static thread_local std::string k;
    for (const auto& [key, value] : args.entries()) {
        // Keys are nearly always written in lower case already.
        std::string_view lowered = key;
        // Only a key with an upper-case letter is copied into the scratch string; the others are
        // passed on as a view of the original.
        if (std::any_of(key.begin(), key.end(), [](char c) { return lower(c) != c; })) {
            k.assign(key);
            for (char& c : k) c = lower(c);
            lowered = k;
        }
        // Insert refuses a key already present, so of "Time" and "time" the one that comes first
        // in the entries stays.
        if (!out->Insert(lowered, asFloatValue(value))) {
            Log::warning("uTween: argument \"" + key + "\" repeats a key that differs only in case; the first is kept");
        }
    }
    return out;
}

HashtableRef ModifyArgs(Hashtable& args) {
    // Index loop: Set on a key already present replaces in place, so the
    // entries do not move while we walk them.
    for (std::size_t i = 0; i < args.entries().size(); ++i) {
        const auto& e = args.entries()[i];
        if (e.second.is(Value::Kind::Int) || e.second.is(Value::Kind::Double)) {
            // Only the value changes here; the caller's table keeps its own spelling of the keys,
            // and the lowered ones exist only in the table returned.
            args.Set(e.first, Value(e.second.asFloat()));
        }
    }
    return Normalised(args);
}

TweenLoopType ReadLoopType(const Value* value) {
    if (!value) return TweenLoopType::none;
    int n = 0;
    if (wholeIndex(*value, 3, n)) return static_cast<TweenLoopType>(n);
    if (value->is(Value::Kind::Text)) {
        if (auto t = parseLoop(value->asText())) return *t;
    }
    Log::warning("uTween: Unsupported loopType supplied! Default will be used.");
    return TweenLoopType::none;
}

TweenEaseType ReadEaseType(const Value* value, TweenEaseType fallback, bool warn) {
    if (!value) return fallback;
    int n = 0;
    // A number that is fractional or out of range is not clamped; it falls through to the fallback
    // like an unknown name.
    if (wholeIndex(*value, TweenEasing::COUNT, n)) return static_cast<TweenEaseType>(n);
    if (value->is(Value::Kind::Text)) {
        if (auto t = TweenEasing::parse(value->asText())) return *t;
    }
    if (warn) Log::warning("uTween: Unsupported easeType supplied! Default will be used.");
    return fallback;
}

float ReadFloat(const Hashtable& args, std::string_view key, float fallback) {
    const Value* v = args.Find(key);
    return v && v->isNumber() ? v->asFloat() : fallback;
}

// Only a real boolean counts: the number 1 or the text "true" gives the fallback, without a
// warning.
bool ReadBool(const Hashtable& args, std::string_view key, bool fallback) {
    const Value* v = args.Find(key);
    return v && v->is(Value::Kind::Bool) ? v->asBool() : fallback;
}

// Compares against type and method as if joined, without building the string: for "move" and "to",
// the filter "moveT" takes its fifth character from method. The length check keeps that index in
// range. An empty filter matches everything.
bool TypeMatches(std::string_view type, std::string_view method, std::string_view filter) {
    if (filter.size() > type.size() + method.size()) return false;
    for (std::size_t i = 0; i < filter.size(); ++i) {
        const char c = i < type.size() ? type[i] : method[i - type.size()];
        if (lower(c) != lower(filter[i])) return false;
    }
    return true;
}

bool ValuesEqual(const Value& a, const Value& b) {
    // Numbers come before the kind check so that an int 1 equals a float 1; NaN equals nothing,
    // itself included.
    if (a.isNumber() && b.isNumber()) return a.asDouble() == b.asDouble();
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Empty: return true;
        case Value::Kind::Bool: return a.asBool() == b.asBool();
        case Value::Kind::Text: return a.asText() == b.asText();
        default: return Value::identical(a, b);
    }
}

// Equal counts plus every newcomer key found in the running table mean both hold the same keys, so
// one direction is enough. "id" must be present in both or in neither, but its values may differ.
bool SameTween(const Hashtable& running, const Hashtable& newcomer) {
    if (running.Count() != newcomer.Count()) return false;
    for (const auto& [key, value] : newcomer.entries()) {
        const Value* mine = running.Find(key);
        if (!mine) return false;
        if (key != "id" && !ValuesEqual(*mine, value)) return false;
    }
    return true;
}

CallbackOutcome SendCallback(const Hashtable& args, std::string_view kind, Engine::Node* fallback) {
    const CallbackKeys* keys = nullptr;
    for (const CallbackKeys& k : kCallbacks) {
        if (k.name == kind) keys = &k;
    }
    if (!keys) return CallbackOutcome::None;
    const Value* name = args.Find(keys->name);
    if (!name || args.ContainsKey("ischild")) return CallbackOutcome::None;
    if (!name->is(Value::Kind::Text)) {
        Log::error("uTween Error: Callback method references must be passed as a String!");
        return CallbackOutcome::NotText;
    }
    Engine::Node* receiver = fallback;
    // A target that is present but is neither a node nor a behaviour leaves no receiver: the
    // message is then dropped, not sent to the fallback.
    if (const Value* target = args.Find(keys->target)) receiver = receiverNode(*target);
    if (!receiver) return CallbackOutcome::None;
    // Copies: the receiver may change or drop the table while it runs.
    const std::string method = name->asText();
    const Value* given = args.Find(keys->params);
    const Value params = given ? *given : Value();
    // A null pointer tells the receiving side that no argument was given, which differs from a
    // params entry holding an empty value.
    receiver->scene().sendMessage(*receiver, method, given ? &params : nullptr);
    return CallbackOutcome::Sent;
}

}  // namespace TweenArgs
