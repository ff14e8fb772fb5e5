#include "game/SavedRun.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <concepts>
#include <nlohmann/json.hpp>

#include "core/Log.hpp"
#include "engine/services/Prefs.hpp"
#include "game/LevelConstants.hpp"

using nlohmann::json;
using Tavolin::Core::Utils::Log;

namespace {

// An int member within [lo, hi]; false when missing, of another kind or out
// of range.
bool readInt(const json& j, const char* key, int lo, int hi, int& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool readText(const json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool readU64(const json& j, const char* key, std::uint64_t& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_unsigned()) return false;
    out = it->get<std::uint64_t>();
    return true;
}

// The pieces of nlohmann's compact dump the saved run is made of, appended
// to a string. Each writes what basic_json::dump() writes for that value.
template <class Integer>
    requires(std::integral<Integer> && !std::same_as<Integer, bool>)
void appendValue(std::string& out, Integer v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

void appendValue(std::string& out, bool v) { out += v ? "true" : "false"; }

// A JSON string as dump() escapes it (ensure_ascii off): the quote, the
// backslash and the control characters, the short forms where JSON has one,
// else \u00xx in lower-case hex; every other byte as it is. The texts are
// the level's colour names; a byte that is not UTF-8 (where the library
// would throw) is written as it is, and the reader then drops the run with
// its log line.
void appendValue(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c <= 0x1f) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xf];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// One object: its brace opens here and closes when this goes; the members
// are written in the order given (dump() sorts an object's keys, so the
// caller gives them sorted).
class Members {
public:
    explicit Members(std::string& out) : out_(out) { out_ += '{'; }
    ~Members() { out_ += '}'; }
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;

    // The name and colon; the value is the caller's to write.
    std::string& key(std::string_view name) {
        if (!first_) out_ += ',';
        first_ = false;
        appendValue(out_, name);
        out_ += ':';
        return out_;
    }
    template <class T>
    void operator()(std::string_view name, const T& value) {
        appendValue(key(name), value);
    }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace

SavedRun SavedRun::of(const GameLogic& logic, const Tavolin::Core::Utils::Pcg32& rulesRandom) {
    SavedRun run;
    run.refill(logic, rulesRandom);
    return run;
}

void SavedRun::refill(const GameLogic& logic, const Tavolin::Core::Utils::Pcg32& rulesRandom) {
    level = logic.level();
    score = logic.score();
    levelStart = false;
    logic.restPoint(field);
    random = rulesRandom.saveState();
}

SavedRun SavedRun::atLevelStart(int level, int score, const Tavolin::Core::Utils::Pcg32& rulesRandom) {
    SavedRun run;
    run.level = level;
    run.score = score;
    run.levelStart = true;
    run.random = rulesRandom.saveState();
    return run;
}

std::string SavedRun::toText() const {
    std::string text;
    writeText(text);
    return text;
}

void SavedRun::writeText(std::string& out) const {
    out.clear();
    // Room for the whole text at once, and at first for a full field of a
    // level (about 3 KiB), so a string kept between saves is sized once: a
    // cell takes at most 30 bytes besides its colour name, the rest under
    // 320.
    std::size_t need = 320 + field.current.size() + field.upcoming.size();
    for (const GameLogic::RestPoint::Cell& c : field.cells) need += 30 + c.type.size();
    out.reserve(std::max<std::size_t>(need, 4096));
    // The members in the order dump() writes them: an object's keys sorted.
    Members run(out);
    std::string& cells = run.key("cells");
    cells += '[';
    for (std::size_t i = 0; i < field.cells.size(); ++i) {
        const GameLogic::RestPoint::Cell& c = field.cells[i];
        cells += i > 0 ? ",[" : "[";
        appendValue(cells, c.row);
        cells += ',';
        appendValue(cells, c.col);
        cells += ',';
        appendValue(cells, std::string_view(c.type));
        cells += ']';
    }
    cells += ']';
    run("current", std::string_view(field.current));
    run("format", FORMAT);
    run("level", level);
    run("levelStart", levelStart);
    run("missesUntilNewRow", field.missesUntilNewRow);
    run("numMissed", field.numMissed);
    {
        Members rnd(run.key("random"));
        rnd("inc", random.inc);
        rnd("state", random.state);
    }
    run("row0Indented", field.row0Indented);
    run("score", score);
    run("upcoming", std::string_view(field.upcoming));
}

std::optional<SavedRun> SavedRun::fromText(std::string_view text, std::string& problem) {
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    int format = 0;
    if (!readInt(j, "format", INT_MIN, INT_MAX, format) || format != FORMAT) {
        problem = "format " + (j.contains("format") ? j["format"].dump() : std::string("missing")) + ", not " +
                  std::to_string(FORMAT);
        return std::nullopt;
    }
    SavedRun run;
    const auto bad = [&](const char* what) {
        problem = std::string("bad \"") + what + "\"";
        return std::nullopt;
    };
    if (!readInt(j, "level", 1, RunStore::MAX_LEVEL, run.level)) return bad("level");
    if (!readInt(j, "score", 0, INT_MAX, run.score)) return bad("score");
    if (!j.contains("levelStart") || !j["levelStart"].is_boolean()) return bad("levelStart");
    run.levelStart = j["levelStart"].get<bool>();
    const auto rnd = j.find("random");
    if (rnd == j.end() || !rnd->is_object() || !readU64(*rnd, "state", run.random.state) ||
        !readU64(*rnd, "inc", run.random.inc) || (run.random.inc & 1u) == 0) {
        return bad("random");
    }
    if (run.levelStart) return run;  // the level begins afresh: no field

    if (!j.contains("row0Indented") || !j["row0Indented"].is_boolean()) return bad("row0Indented");
    run.field.row0Indented = j["row0Indented"].get<bool>();
    const auto cells = j.find("cells");
    if (cells == j.end() || !cells->is_array()) return bad("cells");
    for (const json& c : *cells) {
        if (!c.is_array() || c.size() != 3 || !c[0].is_number_integer() || !c[1].is_number_integer() ||
            !c[2].is_string()) {
            return bad("cells");
        }
        const auto row = c[0].get<long long>();
        const auto col = c[1].get<long long>();
        if (row < 0 || row > INT_MAX || col < 0 || col > INT_MAX) return bad("cells");
        run.field.cells.push_back({static_cast<int>(row), static_cast<int>(col), c[2].get<std::string>()});
    }
    if (!readText(j, "current", run.field.current)) return bad("current");
    if (!readText(j, "upcoming", run.field.upcoming)) return bad("upcoming");
    if (!readInt(j, "numMissed", 0, INT_MAX, run.field.numMissed)) return bad("numMissed");
    if (!readInt(j, "missesUntilNewRow", 1, INT_MAX, run.field.missesUntilNewRow)) return bad("missesUntilNewRow");
    const DynamicObjectRef constants = LevelConstants::build(run.level);
    if (std::string why = GameLogic::checkRestPoint(*constants, run.field); !why.empty()) {
        problem = "the field does not fit level " + std::to_string(run.level) + ": " + why;
        return std::nullopt;
    }
    return run;
}

void RunStore::save(const SavedRun& run) {
    std::string text;
    save(run, text);
}

void RunStore::save(const SavedRun& run, std::string& text) {
    run.writeText(text);
    Engine::Prefs::Batch batch(*prefs_);
    prefs_->setString(KEY, text);
    if (furthestLevel() < run.level) prefs_->setInt(FURTHEST_KEY, run.level);
}

std::optional<SavedRun> RunStore::load() {
    if (!prefs_->hasKey(KEY)) return std::nullopt;
    // A value of the other kind reads as the empty text (logged by the
    // store) and is dropped as unreadable below.
    const std::string text = prefs_->getString(KEY);
    std::string problem;
    std::optional<SavedRun> run = SavedRun::fromText(text, problem);
    if (!run) {
        Log::warning("The saved run cannot be read (" + problem + "); it is dropped and a new game starts");
        prefs_->deleteKey(KEY);
    }
    return run;
}

bool RunStore::hasRun() const { return prefs_->hasKey(KEY); }

void RunStore::clear() {
    if (prefs_->hasKey(KEY)) prefs_->deleteKey(KEY);
}

int RunStore::furthestLevel() const {
    if (!prefs_->hasKey(FURTHEST_KEY)) return 1;
    // The sentinel comes back only for a text under the key, which the store
    // has already logged.
    const int v = prefs_->getInt(FURTHEST_KEY, INT_MIN);
    if (v == INT_MIN) return 1;
    if (v < 1 || v > MAX_LEVEL) {
        Log::warning("\"" + std::string(FURTHEST_KEY) + "\" holds " + std::to_string(v) +
                     ", not a level from 1 to " + std::to_string(MAX_LEVEL) + "; level 1 is taken");
        return 1;
    }
    return v;
}
