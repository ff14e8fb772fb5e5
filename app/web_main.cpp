// bubbles in the browser: the same game as main.cpp, built by emscripten
// (CMake preset "web", scripts/web.sh). There is no blocking loop in a page:
// main builds the game and hands its frame to the browser's animation
// frame, then returns; the runtime stays (EXIT_RUNTIME is off).
//
// The page (web/shell.html) sizes the canvas; the page's own hooks
// (engine/backend/web/PageEvents) turn a hidden page into the focus loss
// that pauses a level. For the page's tests and budgets each frame leaves
// two figures on window.bubblesStats: frames run, and the milliseconds the
// game's frames kept the main thread busy; window.bubblesFirstFrame is the
// page's clock (performance.now) when the first frame was on the canvas.
// "?server=http://host/" names the game server for the visit.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.hpp"
#include "app/Game.hpp"
#include "core/Log.hpp"
#include "data/ServerAddress.hpp"
#include "engine/backend/web/PageEvents.hpp"

extern "C" void bubbles_page_deps();  // web/library.js

EM_JS(void, bubbles_page_stats, (double frames, double busyMs), {
    if (!window.bubblesFirstFrame) window.bubblesFirstFrame = performance.now();
    window.bubblesStats = {"frames" : frames, "busyMs" : busyMs};
});
EM_JS(int, bubbles_page_verbose, (), { return new URLSearchParams(window.location.search).has("verbose") ? 1 : 0; });
EM_JS(void, bubbles_page_failed, (), { document.body.classList.add("failed"); });
// "?server=http://host/" in the page's address: the game server for this
// visit, as --server is on the desktop (a malloc'd copy; null without one).
EM_JS(char*, bubbles_page_server, (), {
    var v = new URLSearchParams(window.location.search).get("server");
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

namespace {

// The game lives as long as the page: nothing ends it but closing the tab.
std::unique_ptr<Game> game;
double busyMs = 0;
long long frames = 0;

void frame() {
    const double start = emscripten_get_now();
    if (!game->step()) {
        emscripten_cancel_main_loop();
        game->finish();
        return;
    }
    busyMs += emscripten_get_now() - start;
    ++frames;
    bubbles_page_stats(static_cast<double>(frames), busyMs);
}

}  // namespace

int main() {
    AppOptions options;
    // "?verbose" in the page's address shows every log line in the console.
    options.verbose = bubbles_page_verbose() != 0;
    Tavolin::Core::Utils::Log::setVerbosity(options.logVerbosity());
    if (const std::unique_ptr<char, decltype(&std::free)> server(bubbles_page_server(), &std::free); server) {
        if (const std::optional<std::string> bad = ServerAddress::problem(server.get())) {
            Tavolin::Core::Utils::Log::warning("page: server '" + std::string(server.get()) + "' " + *bad + "; ignored");
        } else {
            options.server = std::string(server.get());
        }
    }
    // The page is the display: SDL's browser driver by name (the backend
    // opens no window without a display or a named driver).
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    bubbles_page_deps();
    Engine::Web::watchPage();
    game = Game::create(options);
    if (!game) {
        bubbles_page_failed();
        return 1;
    }
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
