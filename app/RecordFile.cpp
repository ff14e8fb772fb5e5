/*
 * Reads and writes a recorded game as lines of JSON: a header, then events in frame order, then an
 * end line. readRecord() gives the first filled line to readHeader() and the others to readLine(),
 * which adds them to the Record and checks their order; a bad line refuses the whole record,
 * except broken JSON at the very end. RecordWriter is used in the order open(), header(), the
 * frame calls, finish(). Its lines go out through put(), and after a failed write the file is
 * closed and later calls do nothing.
 */
#include "app/RecordFile.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Log.hpp"
#include "engine/KeyNames.hpp"
#include "engine/Trace.hpp"

using Engine::Trace;
using Tavolin::Core::Utils::Log;
using Json = nlohmann::json;

namespace {

// A line longer than this is no line of a record (the longest, a header,
// is some 200 bytes).
constexpr std::size_t kMaxLineBytes = 4096;
// Frames at most: some 460 days of frames at 60 a second.
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 31;

// A float written as the double it converts to reads back exactly.
double exact(float v) { return static_cast<double>(v); }

// The range is checked while the value is still a double, because converting one beyond float's
// range is undefined: 1e39 is refused here, while 0.1 is rounded to the nearest float.
std::optional<float> floatOf(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// Both numbers must be above zero after the conversion to float, so [0, 5] is refused, and so is
// [1e-60, 5], whose first number becomes 0 as a float.
std::optional<Engine::Vec2> pairOf(const Json& v) {
    if (!v.is_array() || v.size() != 2) return std::nullopt;
    const std::optional<float> x = floatOf(v[0]);
    const std::optional<float> y = floatOf(v[1]);
    if (!x || !y || !(*x > 0) || !(*y > 0)) return std::nullopt;
    return Engine::Vec2{*x, *y};
}

// Null for a missing key. The pointer looks into o, so it lasts no longer than o does.
const Json* member(const Json& o, const char* key) {
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

std::optional<std::string> textOf(const Json& o, const char* key) {
    const Json* v = member(o, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

// The header line, or the reason it is none.
std::optional<RecordHeader> readHeader(const Json& o, std::string& error) {
    // A missing or non-text "e" gives an empty optional, which compares unequal to "record", so it
    // needs no test of its own.
    if (!o.is_object() || textOf(o, "e") != "record") {
        error = "not a recorded game of bubbles (its first line is no record header)";
        return std::nullopt;
    }
    const Json* format = member(o, "format");
    if (!format || !format->is_number_integer()) {
        error = "the record header names no format";
        return std::nullopt;
    }
    // Checked before the other fields, so that a record of another format is reported as such and
    // not as damaged.
    if (format->get<long long>() != RecordHeader::FORMAT) {
        error = "a record of format " + format->dump() + "; this bubbles plays records of format " +
                std::to_string(RecordHeader::FORMAT) + " only";
        return std::nullopt;
    }
    RecordHeader h;
    const std::optional<std::string> game = textOf(o, "game");
    const Json* seed = member(o, "seed");
    const Json* start = member(o, "start");
    const Json* offset = member(o, "utcOffset");
    const Json* frame = member(o, "frameSeconds");
    const Json* screen = member(o, "screen");
    const Json* pixels = member(o, "pixels");
    // The seed must be a whole number of at least 0 and may use all 64 bits; the start may be
    // negative, a time before 1970. The offset is held to 86400 seconds either way, which also
    // lets it fit the int it is cast to below.
    const bool numbers = seed && seed->is_number_unsigned() && start && start->is_number_integer() && offset &&
                         offset->is_number_integer() && std::llabs(offset->get<long long>()) <= 24 * 3600;
    const std::optional<Engine::Vec2> size = screen ? pairOf(*screen) : std::nullopt;
    const std::optional<Engine::Vec2> device = pixels ? pairOf(*pixels) : std::nullopt;
    // Null is a valid answer, different from a missing key: it says that the frames vary in length
    // and that each length comes in a "frame" line. A number is one fixed length for the whole
    // game, from 0 to 3600 seconds.
    const bool length = frame && (frame->is_null() || (frame->is_number() && std::isfinite(frame->get<double>()) &&
                                                       frame->get<double>() >= 0 && frame->get<double>() <= 3600));
    if (!game || !numbers || !size || !device || !length) {
        error = "the record header is damaged (it needs game, seed, start, utcOffset, frameSeconds, screen, pixels)";
        return std::nullopt;
    }
    h.game = *game;
    h.seed = seed->get<std::uint64_t>();
    h.startUnixMs = start->get<std::int64_t>();
    h.utcOffsetSeconds = static_cast<int>(offset->get<long long>());
    if (!frame->is_null()) h.frameSeconds = frame->get<double>();
    h.screen = *size;
    h.pixels = *device;
    return h;
}

// One line after the header into the record; false when it is no record line.
bool readLine(const Json& o, Record& r) {
    if (!o.is_object()) return false;
    const std::optional<std::string> e = textOf(o, "e");
    const Json* f = member(o, "f");
    if (!e || !f || !f->is_number_integer()) return false;
    const std::int64_t frame = f->get<std::int64_t>();
    const std::int64_t last = r.events.empty() ? 0 : r.events.back().frame;
    // Frame numbers may repeat but not fall: after a line for frame 7, another for 7 is accepted
    // and one for 6 is refused. r.frames holds the highest frame so far, counting "frame" lines
    // too, which leave nothing in r.events.
    if (frame < 0 || frame > kMaxFrames || frame < last || frame < r.frames) return false;
    // The end may lie beyond the last event, as a game can run on without input. Setting complete
    // makes readRecord() refuse any further record line.
    if (*e == "end") {
        r.frames = frame;
        r.complete = true;
        return true;
    }
    if (frame < 1) return false;  // only a game that ran no frame ends at 0
    // Set before the rest of the line is checked. A refused line can therefore leave r changed,
    // which does no harm as long as the caller drops the record on false, as readRecord() does.
    r.frames = frame;
    if (*e == "frame") {
        const Json* s = member(o, "seconds");
        // Length lines belong to a record whose header gave null; beside a fixed length they would
        // contradict it.
        if (r.header.frameSeconds || !s || !s->is_number()) return false;
        const double seconds = s->get<double>();
        if (!std::isfinite(seconds) || seconds < 0 || seconds > 3600) return false;
        // Lengths come without gaps from frame 1, so the entry at index i is frame i + 1: with two
        // stored, the next line must be for frame 3. Record::frameLength() relies on this.
        if (frame != static_cast<std::int64_t>(r.frameSeconds.size()) + 1) return false;
        r.frameSeconds.push_back(seconds);
        return true;
    }
    RecordedEvent ev;
    ev.frame = frame;
    if (*e == "pointer") {
        const std::optional<std::string> kind = textOf(o, "kind");
        const std::optional<Engine::PointerEvent::Kind> k = kind ? Engine::pointerKindFromName(*kind) : std::nullopt;
        const Json* x = member(o, "x");
        const Json* y = member(o, "y");
        const std::optional<float> fx = x ? floatOf(*x) : std::nullopt;
        const std::optional<float> fy = y ? floatOf(*y) : std::nullopt;
        if (!k || !fx || !fy) return false;
        ev.kind = RecordedEvent::Kind::Pointer;
        ev.pointer = {*k, {*fx, *fy}};
    } else if (*e == "key") {
        const std::optional<std::string> kind = textOf(o, "kind");
        const std::optional<std::string> name = textOf(o, "key");
        const std::optional<Engine::KeyEvent::Kind> k = kind ? Engine::keyKindFromName(*kind) : std::nullopt;
        const std::optional<Engine::Key> key = name ? Engine::keyFromName(*name) : std::nullopt;
        const Json* repeat = member(o, "repeat");
        if (!k || !key || !repeat || !repeat->is_boolean()) return false;
        ev.kind = RecordedEvent::Kind::Key;
        ev.key = {*k, *key, repeat->get<bool>()};
    } else if (*e == "stick") {
        const Json* x = member(o, "x");
        const std::optional<float> fx = x ? floatOf(*x) : std::nullopt;
        if (!fx || *fx < -1 || *fx > 1) return false;
        ev.kind = RecordedEvent::Kind::Stick;
        ev.stickX = *fx;
    } else if (*e == "focus_lost") {
        ev.kind = RecordedEvent::Kind::FocusLost;
    } else if (*e == "text") {
        std::optional<std::string> text = textOf(o, "text");
        const Json* after = member(o, "after");
        // The count must fit the 32-bit afterKeys, so it is compared as 64 bits before the cast; a
        // larger one would wrap to a small number. Empty text is refused as well.
        if (!text || text->empty() || !after || !after->is_number_unsigned() ||
            after->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        ev.kind = RecordedEvent::Kind::Text;
        ev.text = std::move(*text);
        ev.afterKeys = static_cast<std::uint32_t>(after->get<std::uint64_t>());
    } else {
        return false;
    }
    r.events.push_back(ev);
    return true;
}

}  // namespace

// A fixed length answers for any frame. Otherwise, with lengths 0.016 and 0.020, frame 1 gives
// 0.016 and frame 2 gives 0.020; a frame outside the list, such as 3 or 0, gives the last one,
// 0.020, and an empty list gives 0.
double Record::frameLength(std::int64_t frame) const {
    if (header.frameSeconds) return *header.frameSeconds;
    if (frameSeconds.empty()) return 0;
    // Frame 0 wraps to a huge index here, which is why the next line tests frame >= 1 before it
    // uses i.
    const auto i = static_cast<std::size_t>(frame - 1);
    return frame >= 1 && i < frameSeconds.size() ? frameSeconds[i] : frameSeconds.back();
}

std::optional<Record> readRecord(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot read it (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    Record r;
    std::string text;
    long long number = 0;
    bool haveHeader = false;
    while (std::getline(in, text)) {
        // Blank lines are counted too, so the number in a message is the line's place in the file.
        ++number;
        if (text.size() > kMaxLineBytes) {
            error = "line " + std::to_string(number) + " is too long for a record line";
            return std::nullopt;
        }
        // The stream is binary, so a file with CRLF line ends keeps its '\r' until here.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        // With exceptions turned off the parser returns a discarded value for bad text, tested
        // next.
        const Json o = Json::parse(text, nullptr, false);
        if (o.is_discarded()) {
            // A game cut short may end in half a line: the whole lines count.
            if (haveHeader && in.peek() == std::char_traits<char>::eof()) break;
            error = "line " + std::to_string(number) + " is not JSON";
            return std::nullopt;
        }
        if (!haveHeader) {
            std::optional<RecordHeader> h = readHeader(o, error);
            if (!h) return std::nullopt;
            r.header = std::move(*h);
            haveHeader = true;
            continue;
        }
        if (r.complete) {
            error = "line " + std::to_string(number) + " follows the record's end";
            return std::nullopt;
        }
        if (!readLine(o, r)) {
            error = "line " + std::to_string(number) + " is not a record line";
            return std::nullopt;
        }
    }
    if (!haveHeader) {
        error = "not a recorded game of bubbles (it is empty)";
        return std::nullopt;
    }
    // Suppose three lengths and an event at frame 4. Without an end line the record is taken, and
    // Record::frameLength() repeats the third length for frame 4; with an end line it is refused,
    // since a finished game should have them all.
    if (!r.header.frameSeconds && r.frameSeconds.size() < static_cast<std::size_t>(r.frames)) {
        // The lengths stop before the events do: only a cut-short game.
        if (r.complete) {
            error = "the record gives the length of " + std::to_string(r.frameSeconds.size()) + " of its " +
                    std::to_string(r.frames) + " frames";
            return std::nullopt;
        }
    }
    return r;
}

// --- writing ---------------------------------------------------------------------------

RecordWriter::~RecordWriter() {
    // No end line is written here, so a recording dropped without finish() reads back with
    // complete unset, as a game cut short.
    if (file_) std::fclose(file_);
}

// The new file is opened before the old one is closed, so when this fails an earlier recording
// goes on as it was. On success the file's former content is gone.
bool RecordWriter::open(const std::filesystem::path& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (file_) std::fclose(file_);
    file_ = f;
    path_ = path.string();
    return true;
}

// Without an open file this does nothing, which lets callers go on after a failure without asking.
// A short write counts as a failure even if part of the line went out.
void RecordWriter::put(const std::string& line, bool flush) {
    if (!file_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) return fail();
    if (flush) this->flush();
}

void RecordWriter::flush() {
    if (file_ && std::fflush(file_) != 0) fail();
}

// Needs an open file, which both callers have checked. The message is built first because fclose
// may change errno, and the null pointer then turns later writes into no-ops.
void RecordWriter::fail() {
    Log::error("record: cannot write " + path_ + " (" + std::strerror(errno) + "); the recording stops here");
    std::fclose(file_);
    file_ = nullptr;
}

// Must be the first line after open(), since readRecord() takes the first filled line as the
// header. The object is left open while fields are appended and closed by hand at the end, as in
// the other line builders.
void RecordWriter::header(const RecordHeader& h) {
    line_ = "{\"e\":\"record\"";
    Trace::appendFields(line_, {{"format", h.format},
                                {"game", h.game},
                                {"seed", h.seed},
                                {"start", static_cast<long long>(h.startUnixMs)},
                                {"utcOffset", h.utcOffsetSeconds}});
    line_ += ",\"frameSeconds\":";
    // The reader accepts frameLength() lines only after null, so this choice has to match whether
    // the caller sends them.
    if (h.frameSeconds) {
        Trace::appendFloat(line_, *h.frameSeconds, false);
    } else {
        line_ += "null";
    }
    line_ += ",\"screen\":[";
    Trace::appendFloat(line_, exact(h.screen.x), false);
    line_ += ',';
    Trace::appendFloat(line_, exact(h.screen.y), false);
    line_ += "],\"pixels\":[";
    Trace::appendFloat(line_, exact(h.pixels.x), false);
    line_ += ',';
    Trace::appendFloat(line_, exact(h.pixels.y), false);
    line_ += "]}\n";
    put(line_, true);
}

// Call it for frames 1, 2, 3 and so on without a gap, or readLine() refuses the record. The line
// waits in the buffer for the next flush, so a quiet frame costs none; if the game dies first, the
// last lengths may be lost, which the reader allows for in a record without an end.
void RecordWriter::frameLength(std::int64_t frame, double seconds) {
    if (!file_) return;
    line_ = "{\"f\":" + std::to_string(frame) + ",\"e\":\"frame\"";
    Trace::appendFields(line_, {{"seconds", seconds}});
    line_ += "}\n";
    put(line_, false);
}

void RecordWriter::frameInput(std::int64_t frame, std::span<const Engine::PointerEvent> pointer,
                              std::span<const Engine::KeyEvent> keys, float stickX) {
    if (!file_) return;
    // Worked out before the loops, because stick_ is updated further down and the comparison would
    // then find no change.
    const bool any = !pointer.empty() || !keys.empty() || stickX != stick_;
    for (const Engine::PointerEvent& e : pointer) {
        line_ = "{\"f\":" + std::to_string(frame) + ",\"e\":\"pointer\"";
        Trace::appendFields(line_, {{"kind", Engine::pointerKindName(e.kind)},
                                    {"x", exact(e.screen.x)},
                                    {"y", exact(e.screen.y)}});
        line_ += "}\n";
        put(line_, false);
    }
    for (const Engine::KeyEvent& e : keys) {
        line_ = "{\"f\":" + std::to_string(frame) + ",\"e\":\"key\"";
        Trace::appendFields(line_, {{"kind", Engine::keyKindName(e.kind)},
                                    {"key", Engine::keyName(e.key)},
                                    {"repeat", e.repeat}});
        line_ += "}\n";
        put(line_, false);
    }
    // The stick is written when it moves, not per frame: held at 0.5 for ten frames it gives one
    // line, and its return to 0 gives another. A replay has to keep the last value between lines.
    if (stickX != stick_) {
        line_ = "{\"f\":" + std::to_string(frame) + ",\"e\":\"stick\"";
        Trace::appendFields(line_, {{"x", exact(stickX)}});
        line_ += "}\n";
        put(line_, false);
        stick_ = stickX;
    }
    // What the player did is on the disk before the frame runs.
    if (any) flush();
}

void RecordWriter::frameText(std::int64_t frame, std::span<const Engine::TextEvent> text) {
    if (!file_) return;
    for (const Engine::TextEvent& e : text) {
        line_ = "{\"f\":" + std::to_string(frame) + ",\"e\":\"text\"";
        // The JSON writer escapes what needs it; bytes that are no UTF-8
        // become U+FFFD (the record keeps what a reader can take).
        line_ += ",\"text\":";
        // An indent of -1 keeps the text on one line, and a line break inside it is escaped, so
        // one event stays one line for readRecord().
        line_ += Json(e.text()).dump(-1, ' ', false, Json::error_handler_t::replace);
        Trace::appendFields(line_, {{"after", static_cast<long long>(e.afterKeys)}});
        line_ += "}\n";
        put(line_, false);
    }
    // Flushes even when there was no text, which also sends out lines still waiting from
    // frameLength().
    flush();
}

void RecordWriter::focusLost(std::int64_t frame) {
    put("{\"f\":" + std::to_string(frame) + ",\"e\":\"focus_lost\"}\n", true);
}

// The count is of frames run and may be higher than the last event's frame; 0 is valid for a game
// that ran none.
void RecordWriter::finish(std::int64_t frames) {
    put("{\"f\":" + std::to_string(frames) + ",\"e\":\"end\"}\n", true);
    // Tested again because put() may have failed and closed the file already. Closing can still
    // report a write error, so its result is checked, and the pointer is cleared either way to
    // keep the destructor from closing twice.
    if (file_) {
        if (std::fclose(file_) != 0) Log::error("record: cannot finish " + path_ + " (" + std::strerror(errno) + ")");
        file_ = nullptr;
    }
}
