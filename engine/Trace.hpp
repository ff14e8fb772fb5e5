#pragma once
// The trace of a running game: one JSON object per line for every event the
// game makes observable, in the order it happened, each stamped with the
// frame it happened in and the game time:
//
//   {"f":412,"t":6.866666667,"e":"sound","id":9,"clip":"BurstClip","volume":1,"muted":false}
//
// "f" is the scene clock's frame count (1 during the first frame, 0 before
// it), "t" its game time in seconds; lines made outside a frame (before
// the first, at quit) carry the stamp of the last frame. "e" names the
// event; the fields after it are the event's own (README: "The game's
// trace" lists every line). The rules' own events are the simulator's lines
// with this stamp (game/EventTrace writes them through writeBody).
//
// A disabled trace (the default) writes nothing and costs a test of one
// pointer per hook; every service holds one, so the hooks never ask
// whether there is a trace, only whether it is on (Trace::of).
//
// Numbers: floats in their shortest exact form (floats as floats, doubles
// as doubles). Texts are JSON strings; settings texts are shortened
// (settingText).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/InputObserver.hpp"
#include "engine/Vector.hpp"

namespace Engine {

class Clock;
class Scene;

class Trace final : public InputObserver {
public:
    // A settings text longer than this many bytes is shown cut (at a
    // character boundary) with its full length beside it; the install id
    // (settings key "engine.deviceId") is never shown beyond its first
    // DEVICE_ID_SHOWN bytes.
    static constexpr std::size_t TEXT_SHOWN = 16;
    static constexpr std::size_t DEVICE_ID_SHOWN = 8;
    static constexpr std::string_view DEVICE_ID_KEY = "engine.deviceId";

    // One field of a line: a key and a value.
    struct Field {
        enum class Kind { Int, UInt, Float, Double, Text, Bool, Pair };
        Field(std::string_view k, int v) : key(k), kind(Kind::Int), i(v) {}
        Field(std::string_view k, long v) : key(k), kind(Kind::Int), i(v) {}
        Field(std::string_view k, long long v) : key(k), kind(Kind::Int), i(v) {}
        Field(std::string_view k, unsigned v) : key(k), kind(Kind::UInt), u(v) {}
        Field(std::string_view k, unsigned long v) : key(k), kind(Kind::UInt), u(v) {}
        Field(std::string_view k, unsigned long long v) : key(k), kind(Kind::UInt), u(v) {}
        Field(std::string_view k, float v) : key(k), kind(Kind::Float), d(v) {}
        Field(std::string_view k, double v) : key(k), kind(Kind::Double), d(v) {}
        Field(std::string_view k, std::string_view v) : key(k), kind(Kind::Text), text(v) {}
        Field(std::string_view k, const char* v) : key(k), kind(Kind::Text), text(v) {}
        Field(std::string_view k, bool v) : key(k), kind(Kind::Bool), b(v) {}
        // Two floats as [x, y].
        Field(std::string_view k, Vec2 v) : key(k), kind(Kind::Pair), pair(v) {}

        std::string_view key;
        Kind kind;
        long long i = 0;
        unsigned long long u = 0;
        double d = 0;
        std::string_view text;
        bool b = false;
        Vec2 pair;
    };

    Trace() = default;
    ~Trace() override;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Writes to a new file at path from now on; false (error says why) when
    // it cannot be made.
    bool open(const std::filesystem::path& path, std::string& error);
    // Writes to out from now on (a test's string stream); null disables.
    // The stream must outlive its use here.
    void writeTo(std::ostream* out);
    bool enabled() const { return out_ != nullptr; }
    void flush();

    // The scene whose clock stamps the lines, and whose input the trace
    // writes down (the Runtime attaches its scene for its life).
    void attach(Scene& scene);
    void detach(Scene& scene);

    // The trace of the scene's services when it is on; null when it is off
    // or the scene has no services. The hooks' one way in.
    static Trace* of(const Scene& scene);

    // --- lines ---------------------------------------------------------------
    void line(std::string_view event, std::initializer_list<Field> fields);
    // A line whose body someone else wrote: body starts with "\"e\":" and
    // holds the rest of the object without its closing brace.
    void writeBody(std::string_view body);
    // An empty text to build a body in, kept between lines (no allocation
    // per line); writeBody takes it.
    std::string& scratch() {
        scratch_.clear();
        return scratch_;
    }

    // The kinds of line the engine's own services and the game's hooks make.
    void sound(int id, std::string_view clip, float volume, bool muted);
    void popupScore(int amount, float x, float y);
    void windowOpened(std::string_view window);
    void windowOutcome(std::string_view window, std::string_view message, std::string_view outcome);
    void page(int id, std::string_view name);
    void display(std::string_view name, int value);
    void newRecord(int score);
    void settingInt(std::string_view key, int value);
    void settingText(std::string_view key, std::string_view value);
    void settingDeleted(std::string_view key);
    void settingsCleared();
    void hostCommand(std::string_view command, std::string_view argument);
    void hostMessage(std::string_view message, std::string_view argument);
    // url: what the client logs (scheme, host, port, path; never a query or
    // user info); the line has the host, port and path apart.
    void httpRequest(std::string_view method, std::string_view url);
    void focusLost();

    void frameInput(std::int64_t frame, std::span<const PointerEvent> pointer, std::span<const KeyEvent> keys,
                    float stickX) override;

    // --- JSON text -------------------------------------------------------------
    // Shortest exact form; single: as a float. Not finite: null.
    static void appendFloat(std::string& out, double v, bool single);
    static void appendString(std::string& out, std::string_view s);
    // ,"key":value for each field.
    static void appendFields(std::string& out, std::initializer_list<Field> fields);
    // The class name of a type without its namespaces ("LevelClear",
    // "MainPage"): how windows and pages are named in the trace (their
    // nodes' names are made up per instance).
    static std::string typeName(const std::type_info& type);
    // The first at most maxBytes bytes of s, not splitting a UTF-8 character.
    static std::string_view cut(std::string_view s, std::size_t maxBytes);

private:
    // The line so far: the stamp and the comma after it.
    void begin();
    void finish();
    void stamp();

    std::ostream* out_ = nullptr;
    std::unique_ptr<std::ofstream> file_;
    std::string path_;
    const Clock* clock_ = nullptr;
    std::int64_t frame_ = 0;
    double time_ = 0;
    float lastStick_ = 0;
    std::string line_;
    std::string scratch_;
};

}  // namespace Engine
