/*
 * Fixes where each bubble of the bottom row sits and how it is drawn: place copies one row of a
 * constant table onto a bubble.
 */
#include "game/BottomRow.hpp"

#include "game/upcomingBubble.hpp"

namespace {

struct Slot {
    const char* name;
    float x, y, scale;
    int upcomingType;
};
constexpr Slot kSlots[BottomRow::SIZE] = {
    {"currentBubble", 240, 656, 1, upcomingBubble::TYPE_FIELD},
    {"upcomingBubble1", 298, 656, 0.77f, upcomingBubble::TYPE_PREVIEW},
    {"upcomingBubble2", 183, 656, 1, upcomingBubble::TYPE_MARKER},
    {"upcomingBubble3", 145, 656, 1, upcomingBubble::TYPE_MARKER},
    {"upcomingBubble4", 107, 656, 1, upcomingBubble::TYPE_MARKER},
    {"upcomingBubble5", 68, 656, 1, upcomingBubble::TYPE_MARKER},
    {"upcomingBubble6", 29, 656, 1, upcomingBubble::TYPE_MARKER},
};

}  // namespace

void BottomRow::place(upcomingBubble& bubble, std::size_t slot) {
    // An index past the table leaves the bubble as it was. Slot 1, for example, puts it at (298,
    // 656) at 0.77 scale as TYPE_PREVIEW.
    if (slot >= SIZE) return;
    const Slot& s = kSlots[slot];
    bubble.SetFlashPostion(s.x, s.y);
    bubble.name(s.name);
    bubble.scaleX(s.scale);
    bubble.scaleY(s.scale);
    bubble.upcomingType = s.upcomingType;
}
