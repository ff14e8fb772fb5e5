#pragma once
// The persistent key/value settings store the game keeps its settings, best
// scores and online values in: integer and text values under text keys.
//
// Contract for every implementation:
// - Reads never fail: a missing key, or a key holding the other kind of
//   value, answers the caller's default (the second case with a log line).
// - A write takes effect for the rest of the session at once, whether or not
//   it could be made durable; an implementation that persists does so before
//   the call returns, and says in the log when it could not.
// - Keys are any non-empty text up to kMaxKeyBytes; text values up to
//   kMaxTextBytes. Larger ones are refused with a log line and change nothing.
// - Writes made while a Batch lives are made durable together when the
//   outermost Batch ends: after a crash either all of them are kept or none.
//   Reads see each write at once, as outside a batch.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class ScoreTable;

class Prefs {
public:
    static constexpr std::size_t kMaxKeyBytes = 256;
    static constexpr std::size_t kMaxTextBytes = 1 << 20;

    virtual ~Prefs() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // The table of the best runs kept beside these settings: in the same
    // database where the store has one on disk, else in memory for the
    // session (the default).
    virtual std::unique_ptr<ScoreTable> openScoreTable() const;

    // A group of writes that must not be torn apart by a crash (a grant and
    // the mark that it was granted). Batches nest; only the outermost one
    // commits. Single-threaded like the store itself.
    class Batch {
    public:
        explicit Batch(Prefs& prefs) : prefs_(prefs) { prefs_.beginBatch(); }
        ~Batch() { prefs_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Prefs& prefs_;
    };

protected:
    // Called by Batch, in pairs. A store that persists starts one transaction
    // at the outermost begin and commits it at the matching end.
    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;

    // The size rules above; logs and returns false for a key or value that
    // breaks them.
    static bool acceptable(std::string_view key, const std::string_view* text = nullptr);
};

// A store that answers reads from another store (its cache in memory, or
// the store it wraps) and adds its own writes: the typed reads are written
// once, here.
class ForwardingPrefs : public Prefs {
public:
    bool hasKey(std::string_view key) const final { return readsFrom().hasKey(key); }
    int getInt(std::string_view key, int defaultValue = 0) const final { return readsFrom().getInt(key, defaultValue); }
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const final {
        return readsFrom().getString(key, defaultValue);
    }

protected:
    // The store the reads go to; lives as long as this one.
    virtual const Prefs& readsFrom() const = 0;
};

}  // namespace Engine
