#include "platform/PlatformServices.hpp"

#include "core/Log.hpp"
#include "platform/UHttp.hpp"

PlatformServices& PlatformServices::current() {
    static PlatformServices services;
    return services;
}

std::unique_ptr<UHttp> PlatformServices::makeLoader() const {
    // A completion must never run inside the call that asked for it (the
    // caller has not stored its loader yet), so there is no "run it now"
    // fallback for a missing defer hook.
    if (!http || !defer) {
        Tavolin::Core::Utils::Log::error("no HTTP client or defer hook attached: the picture is not loaded");
        return nullptr;
    }
    return std::make_unique<UHttp>(*http, cacheDir, defer);
}
