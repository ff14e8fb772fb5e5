#pragma once
// The settings store of the browser build: every key in memory, and the
// whole store written through at once as one JSON text to a storage slot
// (the page's localStorage: LocalStorage.hpp). One slot for everything
// makes a Batch atomic for free: its writes reach the slot in one put at
// the outermost end, so a closed tab keeps all of them or none.
//
// Slot text: {"format":1,"values":{KEY: integer or text, ...}}. A slot
// that is not that (hand-edited, another program's) is logged, set aside
// for this session and replaced by the next write; a value of another kind
// (a fraction, an integer out of range, null, a list) is skipped with a
// log line, the rest kept.
//
// Storage that cannot be read or written (private mode, quota, disabled by
// the user) gives one log line; the game goes on with the values in memory,
// which hold for the session, as the Prefs contract asks.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/services/MemoryPrefs.hpp"
#include "engine/services/Prefs.hpp"

namespace Engine {

struct PrefsSlot {
    // The slot's text; nothing when it holds none yet. Throws nothing.
    std::function<std::optional<std::string>()> read;
    // Replaces the slot's text; false when the storage refused it.
    std::function<bool(const std::string&)> write;
    // Whether the storage can be used at all (probed once, at the start).
    bool available = true;
    std::string describe;  // for log lines: "localStorage 'bubbles'"
    // Another slot of the same storage, named after this one and `suffix`
    // (the score table's); empty where there is none.
    std::function<PrefsSlot(const std::string& suffix)> sibling;

    // Whether what is written here is kept: storage there, and both ways to it.
    bool usable() const { return available && read && write; }
};

class WebPrefs final : public ForwardingPrefs {
public:
    explicit WebPrefs(PrefsSlot slot);

    void setInt(std::string_view key, int value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    // The score table in a slot of its own beside this one
    // (WebScoreTable.hpp): "<item>-highscores".
    std::unique_ptr<ScoreTable> openScoreTable() const override;

    // Whether the values reach the storage (false: this session only).
    bool persistent() const noexcept { return persistent_; }

    // The slot text of a set of values, and back (for the store and its tests).
    // lossy: a text was not UTF-8 and went in with its bad bytes replaced.
    static std::string encode(const MemoryPrefs::Entries& values, bool& lossy);
    // Into `into`; false when the text is not a slot text at all.
    static bool decode(const std::string& text, MemoryPrefs& into, const std::string& what);

protected:
    const Prefs& readsFrom() const override { return memory_; }
    void beginBatch() override { ++batchDepth_; }
    void endBatch() override;

private:
    void load();
    void changed();
    void flush();

    PrefsSlot slot_;
    MemoryPrefs memory_;
    int batchDepth_ = 0;
    bool dirty_ = false;
    bool persistent_ = true;
    bool reportedLossy_ = false;
};

}  // namespace Engine
