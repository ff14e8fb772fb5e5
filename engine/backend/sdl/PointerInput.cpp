/*
 * Folds SDL's mouse and finger events into one stream of pointer events, with owner_ deciding
 * which device is heard. handle() takes ownership on a press and gives it up on the matching
 * release, while lost() ends a held press with a cancel. Both append to the caller's list and
 * share last_, the place a cancel reports.
 */
#include "engine/backend/sdl/PointerInput.hpp"

namespace Engine::Sdl {

void PointerInput::handle(const SDL_Event& event, Vec2 logical, std::vector<PointerEvent>& out) {
    using Kind = PointerEvent::Kind;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            // With no press held the mouse still sends moves, so hovering is reported; a finger
            // moves the pointer only while it owns it.
            if (event.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) return;
            last_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            out.push_back({Kind::Move, last_});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) return;
            last_ = {static_cast<float>(b.x), static_cast<float>(b.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN && owner_ == Owner::None) {
                owner_ = Owner::Mouse;
                out.push_back({Kind::Press, last_});
            } else if (event.type == SDL_MOUSEBUTTONUP && owner_ == Owner::Mouse) {
                owner_ = Owner::None;
                out.push_back({Kind::Release, last_});
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger places come as fractions: 0.5 across a logical width of 800 gives 400.
            const Vec2 at{f.x * logical.x, f.y * logical.y};
            if (event.type == SDL_FINGERDOWN) {
                if (owner_ != Owner::None) return;
                owner_ = Owner::Finger;
                finger_ = f.fingerId;
                last_ = at;
                out.push_back({Kind::Press, at});
                return;
            }
            // finger_ keeps its old id after a release, so the id counts only while a finger is
            // the owner.
            if (owner_ != Owner::Finger || f.fingerId != finger_) return;
            last_ = at;
            if (event.type == SDL_FINGERUP) owner_ = Owner::None;
            out.push_back({event.type == SDL_FINGERUP ? Kind::Release : Kind::Move, at});
            return;
        }
        default: return;
    }
}

void PointerInput::lost(std::vector<PointerEvent>& out) {
    if (owner_ == Owner::None) return;
    // With the owner cleared, lifting the held button or finger later adds no release after the
    // cancel.
    owner_ = Owner::None;
    out.push_back({PointerEvent::Kind::Cancel, last_});
}

}  // namespace Engine::Sdl
