#pragma once
// The keyboard and game controllers as the scene's keys (see KeyEvent).
//
// Only the keys the game uses are passed on. Controllers are opened as they
// are plugged in (SDL reports the ones present at start the same way) and
// closed when pulled out; a pulled-out controller's held buttons are let go.
// The left stick's sideways position goes out as the stick value, with a
// dead zone so a resting stick reads 0.
#include <optional>
#include <utility>
#include <vector>

#include "engine/KeyEvent.hpp"
#include "engine/backend/sdl/SdlHandles.hpp"

namespace Engine::Sdl {

class KeyInput {
public:
    // Inside this share of the stick's travel it counts as at rest.
    static constexpr float kDeadZone = 0.25f;

    KeyInput();
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // Appends what the event means for the keys (often nothing); a stick
    // move sets stick.
    void handle(const SDL_Event& event, std::vector<KeyEvent>& out, std::optional<float>& stick);
    std::size_t controllers() const { return pads_.size(); }

private:
    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* handle;
    };
    std::vector<Pad> pads_;
};

}  // namespace Engine::Sdl
