#pragma once
// Typed access to the settings store with the store's reading rules, the
// coarse clock, and the unlock level of a progress string.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Prefs;
class Device;
}  // namespace Engine

class publicMethods {
public:
    // The stored integer; defaultValue when the key is missing or holds 0 or less.
    static int ReadIntPrefs(std::string_view key, int defaultValue);
    static void SaveIntPrefs(std::string_view Key, int Value);
    // The stored text; defaultValue when missing or empty.
    static std::string ReadStringPrefs(std::string_view key, std::string_view defaultValue);
    static void SaveStringPrefs(std::string_view Key, std::string_view Value);
    // The stored integer as it is (0 when missing).
    static int ReadRawIntPrefs(std::string_view key);

    // seconds + minutes * 60 + hours * 3600 + day * 86400 + month * 2592000
    // of the local time: months count 30 days, so stamps are only compared
    // by difference with earlier ones.
    static int GetTimes();
    // Seconds of coarse-clock time since an earlier stamp. A stamp from a
    // later point of the coarse clock (an earlier month or year wrapped past
    // December) counts as long ago, so the throttles never lock for a year.
    static int ElapsedSince(int earlierStamp);
    // (index of the last piece above 0) + 2; -1 for an empty text or none.
    static int GetUnlockLevel(std::string_view Data);

    // Splits a progress string at '|' into integers; a piece that is not a
    // decimal integer reads as 0 (with a log line).
    static std::vector<int> ParsePieces(std::string_view Data);

    // The services behind the calls above: the store's (GameData).
    static Engine::Prefs& prefs();
    static Engine::Device& device();
};
