/*
 * Settles which seed, start time, device, network and backend a game gets, depending on whether a
 * replay was given or a record file opened, and hands out the wrappers that feed the trace. The
 * constructor fixes the start time and seed() the seed; device() and started() use both, so the
 * game's clock and the record's header agree. The wrappers and observers refer back into this
 * object, which has to outlive their use.
 */
#include "app/RecordSession.hpp"

#include <chrono>
#include <ctime>

#include "app/RecordingBackend.hpp"
#include "app/ReplayBackend.hpp"
#include "engine/Scene.hpp"
#include "engine/services/Http.hpp"
#include "platform/DesktopHost.hpp"

namespace {

constexpr const char* kOffline = "a recorded or replayed game runs offline";

// The local zone's offset from UTC at that moment, in seconds.
int utcOffsetAt(std::int64_t unixMs) {
    const std::time_t t = static_cast<std::time_t>(unixMs / 1000);
    std::tm local{};
    // A moment the C library cannot convert counts as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace

// A replay takes both values from the record, so the machine's present time and zone play no part.
// Otherwise the offset is worked out for the very start just read, so the two belong together.
RecordSession::RecordSession(std::optional<Record> replay) : replay_(std::move(replay)) {
    if (replay_) {
        startUnixMs_ = replay_->header.startUnixMs;
        utcOffsetSeconds_ = replay_->header.utcOffsetSeconds;
    } else {
        startUnixMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
        utcOffsetSeconds_ = utcOffsetAt(startUnixMs_);
    }
}

RecordSession::~RecordSession() = default;

bool RecordSession::openTrace(const std::filesystem::path& path, std::string& error) {
    return trace_.open(path, error);
}

bool RecordSession::openRecord(const std::filesystem::path& path, std::string& error) {
    if (!record_.open(path, error)) return false;
    // Set only once the file is open: a failed open leaves exact() as it was.
    recording_ = true;
    return true;
}

// Has to run before device() and started(), which read the kept seed_ and would otherwise get 0. A
// record with seed 3 gives 3 even when 7 is asked for.
std::uint64_t RecordSession::seed(std::optional<std::uint64_t> asked, const std::function<std::uint64_t()>& fresh) {
    if (replay_) {
        seed_ = replay_->header.seed;
    } else if (asked) {
        seed_ = *asked;
    } else {
        seed_ = fresh ? fresh() : 0;
    }
    return seed_;
}

// Call this once: emplace destroys the earlier wrapper and with it the reference handed out
// before.
Engine::Prefs& RecordSession::prefs(Engine::Prefs& inner) { return prefs_.emplace(inner, trace_); }

Engine::HostActivity& RecordSession::host(Engine::HostActivity& inner) { return host_.emplace(inner, trace_); }

Engine::Device& RecordSession::device(Engine::Device* system, std::function<double()> ranSeconds) {
    if (!exact() && system) return *system;
    return device_.emplace(seed_, startUnixMs_, utcOffsetSeconds_, std::move(ranSeconds));
}

void RecordSession::wire(Engine::Http& http, DesktopHost* host) {
    // Set ahead of the exact() test, so ordinary games have their requests traced too.
    http.setRequestObserver([this](std::string_view method, std::string_view url) {
        if (trace_.enabled()) trace_.httpRequest(method, url);
    });
    if (!exact()) return;
    http.failEveryRequest(kOffline);
    if (host) host->setOffline(true);
}

std::unique_ptr<Engine::Backend> RecordSession::backend(std::unique_ptr<Engine::Backend> shown, bool windowed) {
    if (replay_) return std::make_unique<ReplayBackend>(std::move(shown), *replay_);
    // A windowless recording needs no wrapper, as its header carries the one frame length.
    if (recording_ && windowed) return std::make_unique<RecordingBackend>(std::move(shown), record_);
    return shown;
}

void RecordSession::started(Engine::Scene& scene, Engine::Backend& backend, std::optional<double> frameSeconds,
                            std::string_view gameVersion) {
    if (!recording_) return;
    RecordHeader h;
    h.game = std::string(gameVersion);
    h.seed = seed_;
    h.startUnixMs = startUnixMs_;
    h.utcOffsetSeconds = utcOffsetSeconds_;
    h.frameSeconds = frameSeconds;
    h.screen = scene.screenSize();
    h.pixels = backend.devicePixels();
    // Written before the scene can report input, so the header precedes the event lines.
    record_.header(h);
    scene.addInputObserver(record_);
}

std::string RecordSession::startLine(const std::filesystem::path& recordPath, const std::filesystem::path& replayPath,
                                     std::string_view gameVersion) const {
    const std::string how = "offline (no game server; the network probe answers 0) on fresh settings";
    if (recording_) return "bubbles: recording this game to " + recordPath.string() + ", " + how;
    if (!replay_) return {};
    std::string line = "bubbles: replaying " + replayPath.string() + " (seed " + std::to_string(replay_->header.seed) +
                       ", " + std::to_string(replay_->frames) + " frames), " + how;
    if (!replay_->complete) line += "; the record was cut short (it has no end line): the replay stops there";
    if (replay_->header.game != gameVersion) {
        line += "; recorded by bubbles " + replay_->header.game + ", which may have played it differently";
    }
    return line;
}

void RecordSession::hostMessage(const std::string& message, const std::string& argument) {
    if (trace_.enabled()) trace_.hostMessage(message, argument);
}

void RecordSession::focusLost(const Engine::Scene& scene) {
    // The count is taken as it stands: at 57 the line names frame 57, and a replay raises the loss
    // in the beginFrame leading into that frame.
    if (recording_) record_.focusLost(scene.clock().frameCount());
    if (trace_.enabled()) trace_.focusLost();
}

void RecordSession::finish(std::int64_t frames) {
    if (recording_) record_.finish(frames);
    trace_.writeTo(nullptr);
}
