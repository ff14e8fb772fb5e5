#pragma once
// A recorded game: what `bubbles --record FILE` writes and `--replay FILE`
// plays again, frame for frame. The file is JSON Lines (one object per
// line) so that a game cut short (a crash, a full disk) still replays up to
// its last whole line:
//
//   {"e":"record","format":1,"game":"0.3.0","seed":3,"start":1767225600000,"utcOffset":3600,
//    "frameSeconds":0.016666666666666666,"screen":[480,800],"pixels":[480,800]}
//   {"f":1,"e":"frame","seconds":0.0166}          one per frame, only without "frameSeconds"
//   {"f":57,"e":"pointer","kind":"press","x":240,"y":600}
//   {"f":60,"e":"key","kind":"press","key":"Enter","repeat":false}
//   {"f":61,"e":"stick","x":-0.5}
//   {"f":62,"e":"text","text":"Zo\u00eb","after":1}   typed text, after that many of the frame's keys
//   {"f":300,"e":"focus_lost"}
//   {"f":6000,"e":"end"}
//
// "f" is the frame (the scene clock's count, 1 for the first) in which the
// game received the event; the lines are in the order it received them,
// but for typed text, which follows its frame's keys and names its place
// among them ("after"). Text lines came later than format 1's first
// records, which have none and read as before.
// The header: the format (FORMAT; a file of another format is refused),
// the game's version, the seed of the scene's random source, the start
// (Unix time in milliseconds) and the local zone's offset from UTC then
// (seconds: the device's clock in the game is start + offset + time run),
// the length of every frame in seconds (null: each frame's own "frame"
// line gives it, as a window's frames do), the scene's screen size and
// the device pixels the backend reported.
//
// Numbers are written so that reading gives back the very value: floats
// (pointer coordinates, the stick) as the double they convert to, doubles
// in their shortest exact form.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/InputObserver.hpp"
#include "engine/KeyEvent.hpp"
#include "engine/PointerEvent.hpp"
#include "engine/Vector.hpp"

struct RecordHeader {
    static constexpr int FORMAT = 1;

    int format = FORMAT;
    std::string game;
    std::uint64_t seed = 0;
    std::int64_t startUnixMs = 0;
    int utcOffsetSeconds = 0;
    // Every frame's length; none: one "frame" line per frame.
    std::optional<double> frameSeconds;
    Engine::Vec2 screen{480, 800};
    Engine::Vec2 pixels{480, 800};
};

// One input event of a recorded game.
struct RecordedEvent {
    enum class Kind { Pointer, Key, Stick, FocusLost, Text };
    std::int64_t frame = 0;
    Kind kind = Kind::Pointer;
    Engine::PointerEvent pointer{Engine::PointerEvent::Kind::Move, {0, 0}};
    Engine::KeyEvent key;
    float stickX = 0;
    // Text: what was typed, and after how many of the frame's keys.
    std::string text;
    std::uint32_t afterKeys = 0;
};

struct Record {
    RecordHeader header;
    // Index frame - 1, when the header gives no common length.
    std::vector<double> frameSeconds;
    std::vector<RecordedEvent> events;  // in the order received
    // The frames the recorded game ran: its "end" line, or for a game cut
    // short the last frame its lines name.
    std::int64_t frames = 0;
    bool complete = false;  // the "end" line is there

    // The length of that frame (1 for the first); the last known length past
    // the lines (a cut-short window's game), 0 without any.
    double frameLength(std::int64_t frame) const;
};

// Reads a record; nothing, with error set to one line's reason, when the
// file is missing, is not a record, is of another format, or has a line
// that is not a record line.
std::optional<Record> readRecord(const std::filesystem::path& path, std::string& error);

// Writes a recorded game as it is played. Every call after a failed write
// does nothing: the game goes on, the log says once that the record
// stopped.
class RecordWriter final : public Engine::InputObserver {
public:
    RecordWriter() = default;
    ~RecordWriter() override;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Opens (truncates) the file; false with error set when it cannot.
    bool open(const std::filesystem::path& path, std::string& error);
    void header(const RecordHeader& header);
    // The frame's length, for a game without a common frame length.
    void frameLength(std::int64_t frame, double seconds);
    void frameInput(std::int64_t frame, std::span<const Engine::PointerEvent> pointer,
                    std::span<const Engine::KeyEvent> keys, float stickX) override;
    void frameText(std::int64_t frame, std::span<const Engine::TextEvent> text) override;
    void focusLost(std::int64_t frame);
    // The "end" line; nothing is written after it.
    void finish(std::int64_t frames);
    bool writing() const { return file_ != nullptr; }

private:
    void put(const std::string& line, bool flush);
    void flush();
    void fail();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string line_;
    float stick_ = 0;
};
