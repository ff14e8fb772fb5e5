#pragma once
// What a game's composition root adds for the trace and for recorded and
// replayed games, in one place: the trace and the services that write to
// it (settings writes, host commands and messages, HTTP requests, input,
// focus losses), and for a recorded or replayed game ("exact": a replay
// must see what the recorded game saw) the record, the device that
// follows from it, an HTTP client and a network probe that fail at once,
// and the backend that records the frame lengths or feeds the recorded
// input.
//
// The order of use: open the files, seed(), the services (prefs, host,
// device, backend, wire), the scene, started(scene), then each frame's
// focus loss, and finish() when the game has quit.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/RecordDevice.hpp"
#include "app/RecordFile.hpp"
#include "engine/Trace.hpp"
#include "engine/TraceServices.hpp"

class DesktopHost;
namespace Engine {
class Backend;
class Device;
class HostActivity;
class Http;
class Prefs;
class Scene;
}  // namespace Engine

class RecordSession {
public:
    // replay: the game to play again, if any.
    explicit RecordSession(std::optional<Record> replay = std::nullopt);
    ~RecordSession();
    RecordSession(const RecordSession&) = delete;
    RecordSession& operator=(const RecordSession&) = delete;

    // False, with error set to one line, when the file cannot be made.
    bool openTrace(const std::filesystem::path& path, std::string& error);
    bool openRecord(const std::filesystem::path& path, std::string& error);

    Engine::Trace& trace() { return trace_; }
    bool recording() const { return recording_; }
    const Record* replay() const { return replay_ ? &*replay_ : nullptr; }
    // A recorded or a replayed game: offline, fresh settings, the record's device.
    bool exact() const { return recording_ || replay_; }

    // The seed of the scene's random source: the record's for a replay,
    // else asked, else fresh (from entropy).
    std::uint64_t seed(std::optional<std::uint64_t> asked, const std::function<std::uint64_t()>& fresh);

    // The services the game gets instead of the real ones. prefs and host
    // write to the trace; device is the record's for an exact game, else
    // system (which may then be null only for an exact game). ranSeconds:
    // the time the game has run, for the record's device clock.
    Engine::Prefs& prefs(Engine::Prefs& inner);
    Engine::HostActivity& host(Engine::HostActivity& inner);
    Engine::Device& device(Engine::Device* system, std::function<double()> ranSeconds);
    // The HTTP client's requests into the trace, and for an exact game
    // every request refused and the probe answering "0" (host may be null).
    void wire(Engine::Http& http, DesktopHost* host);
    // The backend the game runs on: for a replay the recorded input's, for
    // a game recorded in a window one that records each frame's length;
    // else shown itself.
    std::unique_ptr<Engine::Backend> backend(std::unique_ptr<Engine::Backend> shown, bool windowed);

    // The scene is made: the record's header and the scene's input into the
    // record. frameSeconds: the common frame length (a windowless game).
    void started(Engine::Scene& scene, Engine::Backend& backend, std::optional<double> frameSeconds,
                 std::string_view gameVersion);
    // What the game says at its start about this (empty when nothing).
    std::string startLine(const std::filesystem::path& recordPath, const std::filesystem::path& replayPath,
                          std::string_view gameVersion) const;

    void hostMessage(const std::string& message, const std::string& argument);
    void focusLost(const Engine::Scene& scene);
    // The game has quit after frames frames: the record's end, the trace
    // closed (what the game does while it is taken down is not traced).
    void finish(std::int64_t frames);

private:
    std::optional<Record> replay_;
    bool recording_ = false;
    Engine::Trace trace_;
    RecordWriter record_;
    std::uint64_t seed_ = 0;
    std::int64_t startUnixMs_ = 0;
    int utcOffsetSeconds_ = 0;
    std::optional<Engine::TracingPrefs> prefs_;
    std::optional<Engine::TracingHost> host_;
    std::optional<RecordDevice> device_;
};
