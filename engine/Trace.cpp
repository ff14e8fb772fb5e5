/*
 * Writes game events as lines of JSON to a file it owns or a stream it borrows. The event methods
 * go through line, which builds the stamp, the event name and the fields in line_ and sends them
 * out in one write; writeBody does the same for a finished body. The stamp comes from the attached
 * scene's clock and is kept after detach. A null out_ means the trace is off, and a failed write
 * leaves it so.
 */
#include "engine/Trace.hpp"

#include <cxxabi.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/Log.hpp"
#include "engine/Clock.hpp"
#include "engine/KeyNames.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"

namespace Engine {

using Tavolin::Core::Utils::Log;

// A stream given to writeTo must still be alive here, as flush reaches it through out_.
Trace::~Trace() { flush(); }

bool Trace::open(const std::filesystem::path& path, std::string& error) {
    // Opened before the old output is let go, so that a failure leaves the current trace running.
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*file) {
        error = "cannot write " + path.string();
        return false;
    }
    // Must come before the assignment to file_, which destroys the file out_ may still point to.
    flush();
    file_ = std::move(file);
    out_ = file_.get();
    path_ = path.string();
    return true;
}

void Trace::writeTo(std::ostream* out) {
    flush();
    file_.reset();
    path_.clear();
    out_ = out;
}

void Trace::flush() {
    if (out_) out_->flush();
}

void Trace::attach(Scene& scene) {
    // The clock is borrowed from the scene: detach has to run before the scene is destroyed, or
    // the next stamp reads a dead clock.
    clock_ = &scene.clock();
    scene.addInputObserver(*this);
}

void Trace::detach(Scene& scene) {
    scene.removeInputObserver(*this);
    // Takes a last stamp for the lines still to come. If another scene was attached since, its
    // clock stays.
    if (clock_ == &scene.clock()) {
        stamp();
        clock_ = nullptr;
    }
    flush();
}

Trace* Trace::of(const Scene& scene) {
    if (!scene.hasServices()) return nullptr;
    Trace& t = scene.services().trace;
    return t.enabled() ? &t : nullptr;
}

// --- lines -------------------------------------------------------------------------

void Trace::stamp() {
    // Without a clock the last frame and time stay in place, both 0 if none was ever attached.
    if (!clock_) return;
    frame_ = clock_->frameCount();
    time_ = clock_->time();
}

void Trace::begin() {
    stamp();
    line_.clear();
    line_ += "{\"f\":";
    line_ += std::to_string(frame_);
    line_ += ",\"t\":";
    appendFloat(line_, time_, false);
    line_ += ',';
}

void Trace::finish() {
    line_ += "}\n";
    // Needs out_ set, which line and writeBody test before they call begin.
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    if (!*out_) {
        // A full disk or a closed pipe: the game goes on without its trace.
        Log::error("trace: cannot write " + (path_.empty() ? std::string("the trace") : path_) +
                   " any more; the trace stops here");
        // Both are cleared together, since out_ may point to the file; later lines then stop at
        // the test of out_.
        out_ = nullptr;
        file_.reset();
    }
}

void Trace::line(std::string_view event, std::initializer_list<Field> fields) {
    if (!out_) return;
    begin();
    line_ += "\"e\":";
    appendString(line_, event);
    appendFields(line_, fields);
    finish();
}

void Trace::writeBody(std::string_view body) {
    if (!out_) return;
    begin();
    line_ += body;
    finish();
}

void Trace::sound(int id, std::string_view clip, float volume, bool muted) {
    line("sound", {{"id", id}, {"clip", clip}, {"volume", volume}, {"muted", muted}});
}

void Trace::popupScore(int amount, float x, float y) { line("popup_score", {{"amount", amount}, {"pos", Vec2{x, y}}}); }

void Trace::windowOpened(std::string_view window) { line("window_open", {{"window", window}}); }

void Trace::windowOutcome(std::string_view window, std::string_view message, std::string_view outcome) {
    line("window_outcome", {{"window", window}, {"message", message}, {"outcome", outcome}});
}

void Trace::page(int id, std::string_view name) { line("page", {{"page", id}, {"name", name}}); }

void Trace::display(std::string_view name, int value) { line("display", {{"display", name}, {"value", value}}); }

void Trace::newRecord(int score) { line("new_record", {{"score", score}}); }

void Trace::settingInt(std::string_view key, int value) { line("setting", {{"key", key}, {"int", value}}); }

void Trace::settingText(std::string_view key, std::string_view value) {
    // A 20-byte text is shown with at most 16 bytes and the length 20; under the device id key at
    // most 8 are shown.
    const std::string_view shown = cut(value, key == DEVICE_ID_KEY ? DEVICE_ID_SHOWN : TEXT_SHOWN);
    line("setting", {{"key", key}, {"text", shown}, {"length", value.size()}});
}

void Trace::settingDeleted(std::string_view key) { line("setting_deleted", {{"key", key}}); }

void Trace::settingsCleared() { line("settings_cleared", {}); }

void Trace::hostCommand(std::string_view command, std::string_view argument) {
    line("host_command", {{"command", command}, {"argument", argument}});
}

void Trace::hostMessage(std::string_view message, std::string_view argument) {
    line("host_message", {{"message", message}, {"argument", argument}});
}

void Trace::httpRequest(std::string_view method, std::string_view url) {
    if (!out_) return;
    // scheme://host[:port]/path, as the client's log form has it.
    std::string_view rest = url;
    std::string_view scheme;
    if (const auto s = rest.find("://"); s != std::string_view::npos) {
        scheme = rest.substr(0, s);
        rest.remove_prefix(s + 3);
    }
    const std::size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    // Query and fragment are dropped. When a query follows the host directly, nothing is left of
    // the path and it becomes "/".
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) path = "/";
    // User info ends at the last '@' and is removed before the host is taken, so it stays out of
    // the line.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    int port = scheme == "https" ? 443 : 80;
    const std::size_t close = authority.rfind(']');
    const std::size_t colon = authority.rfind(':');
    // Colons inside the brackets of an IPv6 host do not start a port. In "[a:b]:8080" the last
    // colon, at 5, lies past the bracket at 4, so the port is 8080.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        host = authority.substr(0, colon);
        const std::string_view digits = authority.substr(colon + 1);
        int p = 0;
        const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), p);
        // The port is taken only if all of the text after the colon is a number that fits an int;
        // "80x" or an empty text keeps the scheme's default.
        if (res.ec == std::errc() && res.ptr == digits.data() + digits.size()) port = p;
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    line("http", {{"method", method}, {"host", host}, {"port", port}, {"path", path}});
}

void Trace::focusLost() { line("focus_lost", {}); }

void Trace::frameInput(std::int64_t, std::span<const PointerEvent> pointer, std::span<const KeyEvent> keys,
                       float stickX) {
    if (!out_) {
        // Followed while the trace is off too, so that turning it on writes no stick line for a
        // value that has not moved since.
        lastStick_ = stickX;
        return;
    }
    for (const PointerEvent& e : pointer) {
        line("pointer", {{"kind", pointerKindName(e.kind)}, {"x", e.screen.x}, {"y", e.screen.y}});
    }
    for (const KeyEvent& e : keys) {
        line("key", {{"kind", keyKindName(e.kind)}, {"key", keyName(e.key)}, {"repeat", e.repeat}});
    }
    // Only a change makes a line: a stick held at 0.5 for 60 frames gives one.
    if (stickX != lastStick_) line("stick", {{"x", stickX}});
    lastStick_ = stickX;
}

// --- JSON text ---------------------------------------------------------------------

void Trace::appendFloat(std::string& out, double v, bool single) {
    // JSON has no NaN or infinity, and the text to_chars gives for them would make the line
    // invalid.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    // The cast decides the digits: 0.1f printed as a double is 0.10000000149011612, as a float
    // 0.1.
    const auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                            : std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end comes from res.ptr.
    out.append(buf, res.ptr);
#else
    // A standard library without floating-point to_chars (the browser
    // build's): the fewest significant digits that read back to the value,
    // in printf's form.
    for (int digits = 1; digits <= (single ? 9 : 17); ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (single ? std::strtof(buf, nullptr) == static_cast<float>(v) : std::strtod(buf, nullptr) == v) break;
    }
    out += buf;
#endif
}

void Trace::appendString(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // Without the cast, bytes from 0x80 up would be negative where char is signed and
                // be escaped as control characters; with it, UTF-8 passes unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void Trace::appendFields(std::string& out, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        out += ',';
        appendString(out, f.key);
        out += ':';
        switch (f.kind) {
            case Field::Kind::Int: out += std::to_string(f.i); break;
            case Field::Kind::UInt: out += std::to_string(f.u); break;
            case Field::Kind::Float: appendFloat(out, f.d, true); break;
            case Field::Kind::Double: appendFloat(out, f.d, false); break;
            case Field::Kind::Text: appendString(out, f.text); break;
            case Field::Kind::Bool: out += f.b ? "true" : "false"; break;
            case Field::Kind::Pair:
                out += '[';
                appendFloat(out, f.pair.x, true);
                out += ',';
                appendFloat(out, f.pair.y, true);
                out += ']';
                break;
        }
    }
}

std::string Trace::typeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence free as the deleter. If demangling fails,
    // the raw name is used.
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                       std::free);
    std::string name = status == 0 && plain ? std::string(plain.get()) : std::string(type.name());
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

std::string_view Trace::cut(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    std::size_t n = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to a character's start.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace Engine
