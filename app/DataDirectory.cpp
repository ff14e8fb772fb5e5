#include "app/DataDirectory.hpp"

#include <system_error>

#include "core/Log.hpp"

namespace {

std::filesystem::path find() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path installed = (exe.parent_path() / BUBBLES_DATA_FROM_BINDIR).lexically_normal();
#ifdef BUBBLES_SOURCE_DATA_DIR
    if (ec || !fs::is_directory(installed / "scenes", ec)) return BUBBLES_SOURCE_DATA_DIR;
#endif
    return installed;
}

std::filesystem::path found() {
    std::filesystem::path dir = find();
    Tavolin::Core::Utils::Log::debug("game data: " + dir.string());
    return dir;
}

}  // namespace

std::filesystem::path bubblesDataDirectory() {
    // Once: the binary does not move while it runs. (Thread-safe: the scene
    // files are read on a worker.)
    static const std::filesystem::path dir = found();
    return dir;
}
