#pragma once
// What the platform objects of a running game reach for: the HTTP client,
// the picture cache's folder, the app clock and the "later, on the main
// thread" hook of picture loads (the host activity is HostActivity::current()). One set per process, filled by the app (or a test) before
// the stage starts; the objects read it when they need it, never keep it.
#include <filesystem>
#include <functional>
#include <memory>

namespace Engine {
class Http;
}
class UHttp;

struct PlatformServices {
    Engine::Http* http = nullptr;
    std::filesystem::path cacheDir;
    // Seconds since the app started.
    std::function<double()> clock;
    // Runs a function on a later frame (the picture loader's cache reads).
    std::function<void(std::function<void()>)> defer;

    static PlatformServices& current();
    // A picture loader on these services; null (with a log line) while no
    // HTTP client or defer hook is attached.
    std::unique_ptr<UHttp> makeLoader() const;
};
