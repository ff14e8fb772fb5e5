/*
 * Has the kernel discard SIGXFSZ through sigaction; a refused call is only logged as a warning,
 * and start-up goes on.
 */
#include "engine/services/ProcessSignals.hpp"

#include <csignal>

#include "core/Log.hpp"

namespace Engine {

void ignoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0) {
        Tavolin::Core::Utils::Log::warning("cannot ignore SIGXFSZ: a file-size limit would end the game");
    }
}

}  // namespace Engine
