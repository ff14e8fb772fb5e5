#include "engine/backend/web/PageEvents.hpp"

#include <SDL.h>
#include <emscripten.h>

#include "core/Log.hpp"

// Called by the page's listener below, with the page already hidden.
extern "C" EMSCRIPTEN_KEEPALIVE void bubbles_page_hidden() {
    Tavolin::Core::Utils::Log::debug("page: hidden; the game goes to the background");
    SDL_Event e{};
    e.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&e);
}

namespace {

// A listener of the page's own, not emscripten's html5 callback: SDL keeps
// its window's handlers in the same table and, when it makes the window
// again (its OpenGL renderer asks for an OpenGL window), removes every
// visibilitychange handler on the document, ours with its own. "pagehide"
// covers a page left for another (and kept in the back-forward cache)
// where no visibility change comes first.
EM_JS(void, bubbles_watch_page, (), {
    var hidden = function() { if (document.visibilityState === "hidden" || document.hidden) _bubbles_page_hidden(); };
    document.addEventListener("visibilitychange", hidden);
    window.addEventListener("pagehide", function() { _bubbles_page_hidden(); });
});

}  // namespace

namespace Engine::Web {

void watchPage() { bubbles_watch_page(); }

}  // namespace Engine::Web
