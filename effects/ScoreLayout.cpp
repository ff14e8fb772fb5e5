/*
 * Stateless arithmetic: an alignment from its text, the offset of a place, and the digit a place
 * shows.
 */
#include "effects/ScoreLayout.hpp"

#include <cmath>

namespace Effects {

ScoreAlign alignFromName(std::string_view name) {
    if (name == "left") return ScoreAlign::Left;
    if (name == "right") return ScoreAlign::Right;
    return ScoreAlign::Center;
}

float placeOffset(ScoreAlign align, float numWidth, int p, int weiNum) {
    const float w = numWidth;
    switch (align) {
        case ScoreAlign::Left:
            return w * static_cast<float>(weiNum - 1 - p) + w / 2;
        case ScoreAlign::Right:
            return -w / 2 - w * static_cast<float>(p);
        case ScoreAlign::Center:
            break;
    }
    // An even count is shifted by half a width so that it straddles the anchor: width 10 gives 15,
    // 5, -5, -15 for 4 places, and 10, 0, -10 for 3.
    const float steps = static_cast<float>(weiNum / 2 - p) * w;
    return weiNum % 2 != 0 ? steps : steps - w / 2;
}

int digitOf(int score, int place) {
    const float scaled = std::floor(static_cast<float>(score) / std::pow(10.0f, static_cast<float>(place)));
    if (!(scaled < 2147483520.0f)) return 0;  // beyond int: no digit shown there
    return static_cast<int>(scaled) % 10;
}

}  // namespace Effects
