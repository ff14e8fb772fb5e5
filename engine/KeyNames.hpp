#pragma once
// The names of keys, controller buttons and pointer event kinds as the
// trace and the recorded games write them. They are part of two file
// formats: a name, once written, never changes.
#include <optional>
#include <string_view>

#include "engine/KeyEvent.hpp"
#include "engine/PointerEvent.hpp"

namespace Engine {

// The enumerator's own name: "Left", "Enter", "F11", "PadA", "PadShoulderLeft".
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

// "press", "move", "release", "cancel".
std::string_view pointerKindName(PointerEvent::Kind kind);
std::optional<PointerEvent::Kind> pointerKindFromName(std::string_view name);

// "press", "release".
std::string_view keyKindName(KeyEvent::Kind kind);
std::optional<KeyEvent::Kind> keyKindFromName(std::string_view name);

}  // namespace Engine
