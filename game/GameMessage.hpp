#pragma once
#include <string_view>

// Names of the level-wide events of the rules.
struct GameMessage {
    static constexpr std::string_view NOTIFY_GAME_OVER = "game_over";
    static constexpr std::string_view NOTIFY_SCORE_UPDATED = "score_update";
    static constexpr std::string_view NOTIFY_NEW_ROWS = "new_row";
    static constexpr std::string_view NOTIFY_UPCOMING_BUBBLES_UPDATED = "upcoming_bubbles_updated";
    static constexpr std::string_view NOTIFY_SHOT_MISSED = "shot_Missed";
    // The launcher's bubble and the next one changed places (no data).
    static constexpr std::string_view NOTIFY_BUBBLES_SWAPPED = "bubbles_swapped";
    static constexpr std::string_view DEBUG_INFORMATION = "debug_information";  // declared, never sent
};
