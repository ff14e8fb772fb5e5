/*
 * Reads and writes settings through the GameData instance, asked for anew on each call, so a store
 * replaced by resetInstance is picked up at once. The coarse clock takes its time from the same
 * instance's device. Text parsing needs neither service.
 */
#include "data/publicMethods.hpp"

#include <charconv>
#include <climits>

#include "core/Log.hpp"
#include "engine/services/Device.hpp"
#include "data/GameData.hpp"
#include "engine/services/Prefs.hpp"

using Tavolin::Core::Utils::Log;

Engine::Prefs& publicMethods::prefs() { return GameData::getInstance().prefs(); }
Engine::Device& publicMethods::device() { return GameData::getInstance().device(); }

int publicMethods::ReadIntPrefs(std::string_view key, int defaultValue) {
    const int v = prefs().getInt(key, 0);
    return v <= 0 ? defaultValue : v;
}

int publicMethods::ReadRawIntPrefs(std::string_view key) { return prefs().getInt(key, 0); }

void publicMethods::SaveIntPrefs(std::string_view Key, int Value) { prefs().setInt(Key, Value); }

std::string publicMethods::ReadStringPrefs(std::string_view key, std::string_view defaultValue) {
    std::string v = prefs().getString(key, {});
    return v.empty() ? std::string(defaultValue) : v;
}

void publicMethods::SaveStringPrefs(std::string_view Key, std::string_view Value) { prefs().setString(Key, Value); }

// The largest stamp, one second before midnight on December 31, is 33868799 and fits an int. With
// 30-day months, February 28 to March 1 at the same hour counts as three days.
int publicMethods::GetTimes() {
    const Engine::LocalDateTime t = device().localNow();
    const int month = t.month, day = t.day, hour = t.hour, minute = t.minute, second = t.second;
    return second + minute * 60 + hour * 3600 + day * 86400 + month * 2592000;
}

int publicMethods::ElapsedSince(int earlierStamp) {
    // The stamp is a stored value: any int, so the difference is taken wide.
    const long long d = static_cast<long long>(GetTimes()) - earlierStamp;
    // The coarse clock restarts every year: a negative difference means the
    // stamp is from an earlier year (or the clock was set back); treat it as
    // "long ago" rather than as a wait of up to a year.
    return d < 0 || d > INT_MAX ? INT_MAX : static_cast<int>(d);
}

std::vector<int> publicMethods::ParsePieces(std::string_view Data) {
    std::vector<int> out;
    if (Data.empty()) return out;
    bool reported = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = Data.find('|', start);
        const std::string_view piece = Data.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        int v = 0;
        const auto res = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // from_chars stops at the first character it cannot use, so the end test is what refuses
        // "12a". A leading space or plus sign and a number too big for int also give 0, while "-3"
        // is kept.
        if (piece.empty() || res.ec != std::errc() || res.ptr != piece.data() + piece.size()) {
            v = 0;
            if (!reported) {
                Log::warning("progress string has a piece that is not a whole number; it counts as 0");
                reported = true;
            }
        }
        out.push_back(v);
        // The last piece must leave here: npos + 1 wraps to 0 and would start the text over. "5|"
        // gives 5 and 0, as the empty end counts as a piece.
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

int publicMethods::GetUnlockLevel(std::string_view Data) {
    if (Data.empty()) return -1;
    const std::vector<int> pieces = ParsePieces(Data);
    // Counts down with an int because an unsigned index would never fall below 0. "3|0|2|0" stops
    // at index 2 and gives 4; unlike readProgress, no minimum number of pieces applies.
    for (int i = static_cast<int>(pieces.size()) - 1; i >= 0; --i) {
        if (pieces[static_cast<std::size_t>(i)] > 0) return i + 2;
    }
    return -1;
}
