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
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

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

protected:
    // The size rules above; logs and returns false for a key or value that
    // breaks them.
    static bool acceptable(std::string_view key, const std::string_view* text = nullptr);
};

}  // namespace Engine
