/*
 * Translates enumerators to fixed names and back through tables in which a name's index is the
 * enumerator's value. Both directions share one table per enum, so reordering a table changes
 * writing and reading together, and names already written would then be read as other values.
 */
#include "engine/KeyNames.hpp"

#include <array>
#include <cstddef>

namespace Engine {

namespace {

// Index = the enumerator's value; the test of this table checks that every
// key has a name of its own.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames{
    "Left",  "Right",   "Up",      "Down",    "Enter",   "Space",          "Escape",          "Tab",     "Backspace",
    "Shift", "P",       "M",       "S",       "F11",     "PadA",           "PadB",            "PadX",    "PadY",
    "PadStart", "PadBack", "PadLeft", "PadRight", "PadUp", "PadDown", "PadShoulderLeft", "PadShoulderRight",
};

constexpr std::array<std::string_view, 4> kPointerKinds{"press", "move", "release", "cancel"};
constexpr std::array<std::string_view, 2> kKeyKinds{"press", "release"};

// E cannot be deduced from the arguments, so callers name it. The match is exact, case included:
// "enter" finds no key.
template <class E, std::size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <std::size_t N, class E>
std::string_view nameOf(const std::array<std::string_view, N>& names, E value) {
    const auto i = static_cast<std::size_t>(value);
    // Values past the table, such as Key::Count, give "unknown", which is in none of the tables
    // and so reads back as no value. The views point at string literals and outlive the call.
    return i < N ? names[i] : std::string_view("unknown");
}

}  // namespace

std::string_view keyName(Key key) { return nameOf(kKeyNames, key); }
std::optional<Key> keyFromName(std::string_view name) { return fromName<Key>(kKeyNames, name); }

std::string_view pointerKindName(PointerEvent::Kind kind) { return nameOf(kPointerKinds, kind); }
std::optional<PointerEvent::Kind> pointerKindFromName(std::string_view name) {
    return fromName<PointerEvent::Kind>(kPointerKinds, name);
}

std::string_view keyKindName(KeyEvent::Kind kind) { return nameOf(kKeyKinds, kind); }
std::optional<KeyEvent::Kind> keyKindFromName(std::string_view name) {
    return fromName<KeyEvent::Kind>(kKeyKinds, name);
}

}  // namespace Engine
