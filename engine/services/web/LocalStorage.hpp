#pragma once
// The page's localStorage as the settings store's slot (WebPrefs.hpp): one
// item under `item`. localStorage writes are synchronous and durable once
// setItem returns, which is what "written through at once" needs; the
// browser build's data is small (a few kilobytes), well inside its quota.
#include <string>

#include "engine/services/web/WebPrefs.hpp"

namespace Engine {

PrefsSlot localStorageSlot(const std::string& item);

}  // namespace Engine
