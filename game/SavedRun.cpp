#include "game/SavedRun.hpp"

#include <climits>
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

}  // namespace

SavedRun SavedRun::of(const GameLogic& logic, const Tavolin::Core::Utils::Pcg32& rulesRandom) {
    SavedRun run;
    run.level = logic.level();
    run.score = logic.score();
    run.field = logic.restPoint();
    run.random = rulesRandom.saveState();
    return run;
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
    json cells = json::array();
    for (const GameLogic::RestPoint::Cell& c : field.cells) cells.push_back(json::array({c.row, c.col, c.type}));
    const json j = {
        {"format", FORMAT},
        {"level", level},
        {"score", score},
        {"levelStart", levelStart},
        {"random", {{"state", random.state}, {"inc", random.inc}}},
        {"row0Indented", field.row0Indented},
        {"cells", std::move(cells)},
        {"current", field.current},
        {"upcoming", field.upcoming},
        {"numMissed", field.numMissed},
        {"missesUntilNewRow", field.missesUntilNewRow},
    };
    return j.dump();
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
    const std::string text = run.toText();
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
