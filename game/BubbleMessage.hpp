/*
 * Keeps the event names as compile-time string views onto literals, so they need no instance and
 * stay valid for the whole run.
 */
#pragma once
#include <string_view>

// Names of the per-bubble events, dispatched on the game's event channel.
struct BubbleMessage {
    // EventTrace writes the name it is given as "e", so changing a text here also changes the
    // trace lines.
    static constexpr std::string_view NOTIFY_BUBBLE_ENABLED = "bubble_enabled";
    static constexpr std::string_view NOTIFY_BUBBLE_DISABLED = "bubble_disenabled";
    static constexpr std::string_view NOTIFY_BUBBLE_POSITION_UPDATED = "bubble_postion_update";
    static constexpr std::string_view NOTIFY_BUBBLE_SHOT = "bubble_shot";
    static constexpr std::string_view NOTIFY_BUBBLE_BOUNCED = "bubble_bounced";
    static constexpr std::string_view NOTIFY_BUBBLE_BURSTED = "bubble_bursted";
    static constexpr std::string_view NOTIFY_BUBBLE_DROPPED = "bubble_dropped";
    static constexpr std::string_view NOTIFY_BUBBLE_SNAPPED = "bubble_snapped";
    static constexpr std::string_view NOTIFY_BUBBLE_TOUCHED = "bubble_touched";
};
