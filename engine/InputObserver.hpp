#pragma once
// Sees the player's input as the scene takes it: once per frame, before
// any of it is delivered, the frame's pointer events and keys in the order
// they will be delivered, and the controller stick's position for the
// frame. The trace writes it down; a recording keeps it to play it again.
//
// Called every frame, with or without input: an observer that only wants
// changes of the stick compares with the last position itself. An
// observer must not change the scene.
#include <cstdint>
#include <span>

#include "engine/KeyEvent.hpp"
#include "engine/PointerEvent.hpp"
#include "engine/TextEvent.hpp"

namespace Engine {

class InputObserver {
public:
    virtual ~InputObserver() = default;
    // frame: the scene clock's frame count during the frame (1 for the first).
    virtual void frameInput(std::int64_t frame, std::span<const PointerEvent> pointer, std::span<const KeyEvent> keys,
                            float stickX) = 0;
    // The frame's typed text, right after frameInput, in delivery order
    // (each with its place among the keys); only in frames that have some.
    virtual void frameText(std::int64_t /*frame*/, std::span<const TextEvent> /*text*/) {}
};

}  // namespace Engine
