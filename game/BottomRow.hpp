#pragma once
// The bottom row of the playing page, in design units: the bubble in the
// launcher ("currentBubble"), the next-bubble preview ("upcomingBubble1")
// and the shots-left markers ("upcomingBubble2" .. "upcomingBubble6"),
// right to left from the launcher.
#include <cstddef>

class upcomingBubble;

struct BottomRow {
    static constexpr std::size_t SIZE = 7;

    // Puts a bubble made for the row into its slot (0: the launcher's):
    // position, name, scale and role.
    static void place(upcomingBubble& bubble, std::size_t slot);
};
