#pragma once
// Buttons: one-row sheets of three frames, up (1), down (2) and over (3).
// Every frame shows a raised, glossy face on a darker base with a soft
// shadow; down presses the face onto its base, over brightens it.
//
// Wide buttons carry no caption (the caption is bitmap text placed over
// them): "button_wide_green|blue|orange|red" (menu) and
// "button_green|blue|orange|red" (windows), drawn at 1.5 pixels per unit. Round buttons carry an icon:
// "button_pause", "button_home", "button_sound", ... one per icon of
// IconArt, at 2 pixels per unit. The face is centred in the up frame.
//
// The keyboard's focus ring, one frame each: "button_focus_wide" goes round
// a wide face (made for 220 x 64, fits the smaller wide faces stretched),
// "button_focus_round" round a round one; each picture is the face plus
// kFocusPad design units on every side, the face centred.
#include <string_view>
#include <vector>

#include "art/Texture.hpp"

namespace Art {

class ButtonArt {
public:
    static constexpr std::string_view kFocusWide = "button_focus_wide";
    static constexpr std::string_view kFocusRound = "button_focus_round";
    static constexpr float kFocusPad = 12.0f;

    static std::vector<std::string> names();
    // An empty texture for a name not in names().
    static Texture button(std::string_view name);
};

}  // namespace Art
