/*
 * Translates SDL events, one per call, into key presses and releases appended to the caller's
 * list, plus a value for the left stick. Two lookup switches turn SDL's codes into keys, and a
 * code they do not know is dropped. The list of open controllers is the only state kept between
 * calls; the added and removed events match its entries by instance id.
 */
#include "engine/backend/sdl/KeyInput.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"

namespace Engine::Sdl {

using Tavolin::Core::Utils::Log;

namespace {

// Goes by keycode, so a letter follows the keyboard layout, not the key's position. Codes that
// share a return come out as one key.
std::optional<Key> keyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;  // a phone's back button arrives as AC Back
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_p: return Key::P;
        case SDLK_m: return Key::M;
        case SDLK_s: return Key::S;
        case SDLK_F11: return Key::F11;
        default: return std::nullopt;
    }
}

std::optional<Key> buttonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadShoulderLeft;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadShoulderRight;
        default: return std::nullopt;
    }
}

}  // namespace

KeyInput::KeyInput() = default;

// Pad holds a bare handle, so those still open are closed here, while SDL's controller subsystem
// must still be running.
KeyInput::~KeyInput() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.handle);
}

void KeyInput::handle(const SDL_Event& event, std::vector<KeyEvent>& out, std::optional<float>& stick) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::optional<Key> k = keyOf(event.key.keysym.sym);
            if (!k) return;
            // A held key arrives as more SDL_KEYDOWN events with repeat set and goes out as
            // further presses with the flag true.
            out.push_back({event.type == SDL_KEYDOWN ? KeyEvent::Kind::Press : KeyEvent::Kind::Release, *k,
                           event.type == SDL_KEYDOWN && event.key.repeat != 0});
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // which is a device index here, an instance id everywhere else.
            SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
            if (!c) {
                Log::warning(std::string("SDL backend: a game controller could not be opened: ") + SDL_GetError());
                return;
            }
            // A device index shifts as controllers come and go; the instance id stays the same
            // until this one is unplugged, and the removed event carries it.
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            if (std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; })) {
                // SDL counts the opens of a controller, so this close undoes only the second one
                // and the handle in pads_ stays valid.
                SDL_GameControllerClose(c);  // already open: SDL reports a controller present at start twice
                return;
            }
            pads_.push_back({id, c});
            const char* name = SDL_GameControllerName(c);
            Log::message(std::string("SDL backend: game controller connected: ") + (name ? name : "unnamed"));
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto it = std::find_if(pads_.begin(), pads_.end(),
                                         [&](const Pad& p) { return p.id == event.cdevice.which; });
            // A controller that failed to open was never listed, so its removal changes nothing.
            if (it == pads_.end()) return;
            SDL_GameControllerClose(it->handle);
            pads_.erase(it);
            // Its buttons will not come up by themselves.
            for (Key k = Key::PadA; k < Key::Count; k = static_cast<Key>(static_cast<int>(k) + 1)) {
                // Sent for each key from PadA up to Count, held or not, as no record of held
                // buttons is kept here.
                out.push_back({KeyEvent::Kind::Release, k, false});
            }
            stick = 0.0f;
            Log::message("SDL backend: game controller disconnected");
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const std::optional<Key> k = buttonOf(event.cbutton.button);
            if (!k) return;
            out.push_back({event.type == SDL_CONTROLLERBUTTONDOWN ? KeyEvent::Kind::Press : KeyEvent::Kind::Release, *k,
                           false});
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
            // The axis runs from -32768 to 32767, so full left comes to just under -1 and needs
            // the clamp.
            float x = static_cast<float>(event.caxis.value) / 32767.0f;
            x = std::clamp(x, -1.0f, 1.0f);
            // With a dead zone of 0.25, a reading of 8000 is 0.244 and gives 0; 20000 is 0.610 and
            // gives 0.360 / 0.75 = 0.48. Without the rescaling the value would jump from 0 to 0.25
            // at the zone's edge.
            if (x > -kDeadZone && x < kDeadZone) {
                x = 0;
            } else {
                // The travel past the dead zone spread over the whole range.
                x = (x > 0 ? x - kDeadZone : x + kDeadZone) / (1 - kDeadZone);
            }
            stick = x;
            return;
        }
        default: return;
    }
}

}  // namespace Engine::Sdl
