#pragma once
// The one palette of the game: a night-blue to violet backdrop, cream
// panels with violet borders, gold for rewards, and the eight bubble colours.
// Everything drawn takes its colours from here so the look stays coherent.
#include <array>

#include "art/Color.hpp"

namespace Art::Palette {

// Backdrop.
inline constexpr Rgba kNightTop = rgb(0x13215c);
inline constexpr Rgba kNightMiddle = rgb(0x25206e);
inline constexpr Rgba kNightBottom = rgb(0x43196f);

// Outlines, dark text and shadows (a deep violet, never pure black).
inline constexpr Rgba kInk = rgb(0x22134d);
inline constexpr Rgba kShadow = rgb(0x080420, 0.5f);
inline constexpr Rgba kWhite = rgb(0xffffff);

// Panels and windows.
inline constexpr Rgba kPanelTop = rgb(0xfdfbff);
inline constexpr Rgba kPanelBottom = rgb(0xe2d9fb);
inline constexpr Rgba kPanelBorder = rgb(0x7356d8);
inline constexpr Rgba kPanelBorderDark = rgb(0x4a2fa8);
inline constexpr Rgba kPanelWell = rgb(0xcfc3f5);

// Frames and bars on the backdrop.
inline constexpr Rgba kBarTop = rgb(0x5b3fc4);
inline constexpr Rgba kBarBottom = rgb(0x2c1a78);
inline constexpr Rgba kBarRim = rgb(0xa792ff);

// Rewards and highlights.
inline constexpr Rgba kGoldLight = rgb(0xfff4a8);
inline constexpr Rgba kGold = rgb(0xffc93a);
inline constexpr Rgba kGoldDeep = rgb(0xf08a12);
inline constexpr Rgba kGoldInk = rgb(0x6b2c00);

// Buttons.
inline constexpr Rgba kButtonGreen = rgb(0x43c55a);
inline constexpr Rgba kButtonBlue = rgb(0x4b86ff);
inline constexpr Rgba kButtonOrange = rgb(0xff9a30);
inline constexpr Rgba kButtonRed = rgb(0xf2474f);

// The eight bubble colours, in the game's order color_1 .. color_8:
// red, orange, yellow, green, cyan, blue, purple, pink. Hue steps of at
// least 30 degrees and lightness spread out too.
inline constexpr std::array<Rgba, 8> kBubbles{
    rgb(0xe5262e),  // red
    rgb(0xff8614),  // orange
    rgb(0xffd31a),  // yellow
    rgb(0x35c13f),  // green
    rgb(0x19cbe6),  // cyan
    rgb(0x2756ea),  // blue
    rgb(0x9440f5),  // purple
    rgb(0xff6cc0),  // pink
};

}  // namespace Art::Palette
