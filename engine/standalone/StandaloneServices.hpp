#pragma once
// A whole record of services that keeps everything in memory: settings in a
// memory store, a manual device, a headless backend, a recording audio
// output, a host that records the commands it is sent, and an HTTP client
// that goes nowhere unless a caller points it at a server. For the tools
// (a level on the headless backend) and the test fixtures: one record of
// stand-ins instead of process-wide slots to fill and reset.
//
// It may include every engine library: it sits above them all and below the
// tools and tests that use it.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Services.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/HostActivity.hpp"
#include "engine/services/Http.hpp"
#include "engine/services/ManualDevice.hpp"
#include "engine/services/MemoryPrefs.hpp"

namespace Engine {

// A host activity that answers nothing and keeps what it was sent.
class RecordingHost final : public HostActivity {
public:
    // Only the latest commands are kept: a long run must not grow without end.
    static constexpr std::size_t MAX_KEPT = 4096;
    void onEvent(const std::string& command, const std::string& argument) override;
    const std::vector<std::pair<std::string, std::string>>& commands() const { return commands_; }
    // How many commands of that name are kept.
    std::size_t count(std::string_view command) const;
    // How many commands of that name with that argument are kept.
    std::size_t count(std::string_view command, std::string_view argument) const;
    void clear() { commands_.clear(); }
    // A host with a leaderboard of its own ("ShowLeaderBoard" shows it), as a
    // phone's would be; none by default, as on the desktop.
    bool ownLeaderboard() const override { return leaderboard; }
    bool leaderboard = false;

private:
    std::vector<std::pair<std::string, std::string>> commands_;
};

class StandaloneServices {
public:
    // dataDir holds the picture cache (dataDir/Resources); nothing is
    // written anywhere unless a behaviour saves a picture.
    explicit StandaloneServices(const std::filesystem::path& dataDir = std::filesystem::temp_directory_path() /
                                                                      "bubbles-standalone");
    StandaloneServices(const StandaloneServices&) = delete;
    StandaloneServices& operator=(const StandaloneServices&) = delete;

    const Services& services() const { return services_; }
    operator const Services&() const { return services_; }

    Files files;
    MemoryPrefs prefs;
    ManualDevice device;
    Http http;
    RecordingHost host;
    HeadlessBackend backend;
    Audio::HeadlessAudio audio;
    Trace trace;  // off until a caller points it somewhere

private:
    Services services_;
};

}  // namespace Engine
