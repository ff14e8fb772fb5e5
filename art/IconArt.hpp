#pragma once
// The interface icons: pause, home, sound, play, help, high score, back,
// next, again and menu, as white symbols with a soft shadow ("icon_pause",
// ...), and the red "sound off" mark laid over the sound button while the
// sound is switched off ("icon_sound_off", the size of a round button).
#include <array>
#include <string_view>

#include "art/Canvas.hpp"
#include "art/Shape.hpp"
#include "art/Texture.hpp"

namespace Art {

class IconArt {
public:
    static constexpr float kDesignSize = 40.0f;
    static constexpr float kPixelScale = 3.0f;
    static constexpr float kSoundOffDesignSize = 64.0f;

    // Icon names without the "icon_" prefix.
    static const std::array<std::string_view, 10>& names();

    // The icon's outline around c, spanning about s either way; empty for
    // an unknown icon.
    static ShapeSet shape(std::string_view icon, Vec2 c, float s);
    // Draws it in white with a soft shadow (shadow sizes scale with s).
    static void draw(Canvas& canvas, std::string_view icon, Vec2 c, float s);

    // "icon_<name>" or "icon_sound_off"; an empty texture for another name.
    static Texture icon(std::string_view textureName);
};

}  // namespace Art
