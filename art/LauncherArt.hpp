#pragma once
// The launcher ("launcher"): a gold ring around the bubble waiting to be
// shot and an arrow pointing up out of it. The texture's centre is the
// ring's centre, so the picture is turned about its middle, which sits on
// the bubble at the launcher (240, 656).
//
// The aim guide's dot ("aim_dot"): a small glowing bead in the arrow's
// white and gold, one of the dots that continue the arrow along the
// shot's path.
#include "art/Texture.hpp"

namespace Art {

class LauncherArt {
public:
    static constexpr float kDesignWidth = 80.0f;
    static constexpr float kDesignHeight = 264.0f;
    static constexpr float kPixelScale = 2.0f;

    static Texture launcher();

    static constexpr float kDotDesignSize = 14.0f;
    static constexpr float kDotPixelScale = 3.0f;
    static Texture aimDot();
};

}  // namespace Art
