/*
 * Keeps the commands sent to the host in a bounded list that can be counted by name, and fills the
 * services record from the members of the same object.
 */
#include "engine/standalone/StandaloneServices.hpp"

#include <algorithm>

namespace Engine {

void RecordingHost::onEvent(const std::string& command, const std::string& argument) {
    // At 4096 kept commands the oldest 2048 go in one erase, so the list holds 2049 after the
    // append, still in order of arrival.
    if (commands_.size() >= MAX_KEPT) commands_.erase(commands_.begin(), commands_.begin() + MAX_KEPT / 2);
    commands_.emplace_back(command, argument);
}

std::size_t RecordingHost::count(std::string_view command) const {
    return static_cast<std::size_t>(
        std::count_if(commands_.begin(), commands_.end(), [command](const auto& c) { return c.first == command; }));
}

std::size_t RecordingHost::count(std::string_view command, std::string_view argument) const {
    return static_cast<std::size_t>(std::count_if(commands_.begin(), commands_.end(), [&](const auto& c) {
        return c.first == command && c.second == argument;
    }));
}

StandaloneServices::StandaloneServices(const std::filesystem::path& dataDir)
    : files(dataDir, dataDir / "Resources"),
      services_{files, prefs, device, http, host, backend, audio, trace} {}

}  // namespace Engine
