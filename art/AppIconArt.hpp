#pragma once
// The game's own icon, for the desktop's menu and the window: glossy
// bubbles of the game (BubbleArt), three of them packed as in the field
// (one resting on two) with a soft shadow; below 32 pixels, where three
// would be specks, one bubble filling the square.
#include <array>

#include "art/Canvas.hpp"
#include "art/Texture.hpp"

namespace Art {

class AppIconArt {
public:
    // The sizes of the hicolor icon theme that the game installs.
    static constexpr std::array<int, 9> kThemeSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    // The size handed to the window (the window manager scales it).
    static constexpr int kWindowPixels = 64;

    // A square canvas of `pixels` (at least 1).
    static Canvas draw(int pixels);
    // The same as an RGBA texture named "app_icon", one design unit a pixel.
    static Texture icon(int pixels);
};

}  // namespace Art
