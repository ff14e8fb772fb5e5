#pragma once
// The launcher ("launcher"): a gold ring around the bubble waiting to be
// shot and an arrow pointing up out of it. The texture's centre is the
// ring's centre, so the picture is turned about its middle, which sits on
// the bubble at the launcher (240, 656).
#include "art/Texture.hpp"

namespace Art {

class LauncherArt {
public:
    static constexpr float kDesignWidth = 80.0f;
    static constexpr float kDesignHeight = 264.0f;
    static constexpr float kPixelScale = 2.0f;

    static Texture launcher();
};

}  // namespace Art
