#pragma once
// A run of the level series kept in the settings store between two shots, so
// that quitting, closing the window or a crash loses at most the shot in
// flight.
//
// Stored as one JSON text under "SavedRun" with a format number; anything
// else (another format, a damaged or inconsistent value) is not a run: the
// reader drops it with one log line and the game starts as new. The furthest
// level ever reached sits beside it under "FurthestLevel" and outlives runs.
// Both are written in one transaction, so a kill keeps either the previous
// pair or the new one.
//
// The text is written by hand (SavedRun.cpp), not by nlohmann::json: it is
// written at every rest of the shot, and building a JSON document for it
// cost about 80 allocations each time, against a budget of none per frame in
// steady play. The writer fills a string kept between saves with exactly the
// bytes nlohmann's compact dump gives (a test holds it to that); reading
// stays with the library.
#include <optional>
#include <string>
#include <string_view>

#include "core/Random.hpp"
#include "game/GameLogic.hpp"

namespace Engine {
class Prefs;
}

struct SavedRun {
    static constexpr int FORMAT = 1;

    int level = 1;
    int score = 0;
    // True: the level has not begun yet (the previous one was just won); it
    // starts afresh with its banner. False: the level goes on from field.
    bool levelStart = false;
    GameLogic::RestPoint field;
    // The rules' random source at the moment of saving.
    Tavolin::Core::Utils::Pcg32::State random;

    bool operator==(const SavedRun&) const = default;

    // The run at a rest of the shot in a level that plays.
    static SavedRun of(const GameLogic& logic, const Tavolin::Core::Utils::Pcg32& rulesRandom);
    // The same into this record, reusing its storage (what the save at every
    // rest does).
    void refill(const GameLogic& logic, const Tavolin::Core::Utils::Pcg32& rulesRandom);
    // The run between a won level and the next one.
    static SavedRun atLevelStart(int level, int score, const Tavolin::Core::Utils::Pcg32& rulesRandom);

    std::string toText() const;
    // The same text into out, replacing what it held; out's storage is
    // reused (it grows only for a field larger than any it held before).
    void writeText(std::string& out) const;
    // Empty (with the reason in problem) when text is no run of this format
    // or its values are out of range; a field is also checked against the
    // constants of its level.
    static std::optional<SavedRun> fromText(std::string_view text, std::string& problem);
};

class RunStore {
public:
    static constexpr const char* KEY = "SavedRun";
    static constexpr const char* FURTHEST_KEY = "FurthestLevel";
    // The game page's parameter that goes on with the kept run (the menu
    // sets it without knowing the page).
    static constexpr const char* CONTINUE_PARA = "continue";
    // Levels beyond this are not believed from storage (the rules' points
    // multiply by the level).
    static constexpr int MAX_LEVEL = 9999;

    explicit RunStore(Engine::Prefs& prefs) : prefs_(&prefs) {}

    // The run and the furthest level (raised to run.level) in one batch.
    void save(const SavedRun& run);
    // The same with the text written into text, a string the caller keeps
    // between saves so that its storage is reused.
    void save(const SavedRun& run, std::string& text);
    // The stored run; a stored text that cannot be read is deleted, with
    // one log line naming why.
    std::optional<SavedRun> load();
    bool hasRun() const;
    // The run ended (lost, or nothing left to go on with).
    void clear();
    // 1 when never stored; a value of the wrong kind or out of range reads
    // as 1 with one log line.
    int furthestLevel() const;

private:
    Engine::Prefs* prefs_;
};
