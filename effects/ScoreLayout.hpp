#pragma once
// The arithmetic of a picture-digit number: which digit a place shows, where
// a place sits, and the walk that decides which places show at all.
//
// Places are numbered from the units place (0) upwards. The walk is a
// template over the place type so the display's digit places and a test's
// plain records run the same code; a place offers `bool visible`,
// `setNum(int)` (-1 hides it) and `Reset()`.
#include <cstdint>
#include <span>
#include <string_view>

namespace Effects {

enum class ScoreAlign { Left, Right, Center };

// "left" and "right"; any other text centres.
ScoreAlign alignFromName(std::string_view name);

// Offset of place p (scene units) when weiNum places are visible:
// left-aligned numbers start at the anchor and grow rightwards, right-aligned
// ones end at it and grow leftwards, centred ones straddle it.
float placeOffset(ScoreAlign align, float numWidth, int p, int weiNum);

// floor(score / 10^place) mod 10, in single precision like the rest of the
// layout (so very large scores show the digits a float holds).
int digitOf(int score, int place);

// Shows score on the places (index 0 = units) and returns how many of them
// are to be laid out. Places beyond the number keep what they showed.
// currentScore is the number shown before; a smaller score resets every
// place first, so no stale digit survives a shorter number.
template <class Place>
int showNumber(int score, int& currentScore, std::span<Place* const> places, bool showAll) {
    const int wei = static_cast<int>(places.size());
    if (score < currentScore) {
        for (Place* p : places) p->Reset();
    }
    currentScore = score;
    int n = 0;
    std::int64_t power = 10;  // 10^(i+1) at place i
    for (int i = 0; i < wei; ++i, power *= 10) {
        Place& place = *places[static_cast<std::size_t>(i)];
        const int digit = digitOf(score, i);
        if (i == 0) {
            ++n;
            place.setNum(digit);
            continue;
        }
        const bool innerZero = power - 1 < score;
        if (digit >= 1 || (digit == 0 && score != 0 && place.visible) || innerZero) {
            ++n;
            place.setNum(digit);
        } else if (showAll) {
            n = wei;
            break;
        } else if (place.visible) {
            place.setNum(-1);
        } else {
            break;
        }
        if (power > (std::int64_t{1} << 40)) power = std::int64_t{1} << 40;  // no overflow for absurd widths
    }
    if (showAll) n = wei;
    return n;
}

}  // namespace Effects
