#include "engine/backend/web/PageEvents.hpp"

#include <SDL.h>
#include <emscripten/html5.h>

#include "core/Log.hpp"

namespace Engine::Web {

namespace {

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!event->hidden) return EM_FALSE;
    Tavolin::Core::Utils::Log::debug("page: hidden; the game goes to the background");
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
    return EM_FALSE;
}

}  // namespace

void watchPage() { emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged); }

}  // namespace Engine::Web
