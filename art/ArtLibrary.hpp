#pragma once
// Every picture and sound of the game by name, made from code on first
// request and kept until released.
//
// Textures (art/Texture.hpp: RGBA8, straight alpha, frames, design size):
//   "color_1" .. "color_8", "empty"              balls (BubbleArt)
//   "ScoreNum", "PopNum", "LevelNum"              digit sheets (DigitArt)
//   "font1", "font2"                              glyph sheets + width tables (GlyphFont)
//   "button_*"                                    three-frame buttons and the
//                                                 one-frame focus rings (ButtonArt)
//   "icon_*"                                      icons and the sound-off mark (IconArt)
//   "background", "field_frame", "bottom_frame", "panel_*", "frame_*",
//   "tip_left|center|right", "bottom_icon"        surfaces (PanelArt)
//   "launcher", "aim_dot"                         the launcher arrow, the aim guide's dot (LauncherArt)
//   "logo", "caption_*"                           words as pictures (CaptionArt)
// Sounds (art/Sound.hpp: 44100 Hz, 16-bit, stereo): ids 1..13 or their clip
// names ("ButtonClip" .. "BeginClip"), and "music".
//
// Single-threaded, like the rest of the game: call it from the main thread.
// References stay valid until release() of that name or the library's end.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "art/GlyphSource.hpp"
#include "art/Sound.hpp"
#include "art/Texture.hpp"

namespace Art {

struct ArtOptions {
    // The font file; empty: $BUBBLES_FONT, then Debian's DejaVu Sans Bold.
    std::string fontPath;
    // Textures at this many pixels per design unit (art/Texture.hpp:
    // rescaled), brought there as soon as each is drawn, so the library
    // never holds the larger drawings; 0: the art's own two or three times.
    float pixelsPerDesignUnit = 0;
    // A folder of the pictures with letters (fonts, digits, captions, the
    // logo) drawn beforehand at this library's scale, as texture files
    // (art/TextureFile.hpp), for a build without a font rasteriser; empty:
    // they are drawn here. One that cannot be read is logged and drawn here
    // after all.
    std::string letteredDir = {};
};

class ArtLibrary {
public:
    explicit ArtLibrary(ArtOptions options = {});
    ~ArtLibrary();
    ArtLibrary(const ArtLibrary&) = delete;
    ArtLibrary& operator=(const ArtLibrary&) = delete;

    // Every texture name, in a fixed order.
    static const std::vector<std::string>& textureNames();
    static bool hasTexture(std::string_view name);
    // Whether drawing that texture needs a font (ArtOptions::letteredDir).
    static bool hasLetters(std::string_view name);

    // The texture of that name. An unknown name logs an error (once per
    // name) and gives the 1 x 1 transparent texture named "missing".
    const Texture& texture(std::string_view name);

    // Sound effect by id 1..13; an unknown id logs an error and gives an
    // empty sound.
    const Sound& sound(int id);
    // By clip name or "music"; the same for an unknown name.
    const Sound& sound(std::string_view name);
    const Sound& music();
    // Every sound name: the 13 clip names in id order, then "music".
    static const std::vector<std::string>& soundNames();

    // Makes the named textures and sounds that are not made yet, on up to
    // `threads` threads at once (0: one per core, at most 8), and returns
    // when all are done. Each thread draws letters with a font of its own;
    // what comes out is the same as one by one. Unknown names are logged and
    // skipped. For start-up: the menu's pictures and the music together.
    void prepare(const std::vector<std::string>& names, unsigned threads = 0);

    // Drops a texture or sound (say, once the backend has its own copy);
    // the next request makes it again.
    void release(std::string_view name);
    // The texture handed over instead of copied: made when it is not made
    // yet, then no longer kept (as after release()). An unknown name gives
    // the transparent stand-in, as texture() does.
    Texture take(std::string_view name);

    // The width table of a bitmap font ("font1", "font2"), as its sheet's
    // glyphWidths, without drawing the sheet; empty for any other name.
    std::vector<float> glyphWidths(std::string_view font);

    // The letters in use (opened on first need).
    const GlyphSource& glyphs();
    // The font file the letters are drawn from (ArtOptions::fontPath, else
    // $BUBBLES_FONT, else Debian's).
    std::string fontFile() const;
    // The pictures' scale (ArtOptions::pixelsPerDesignUnit).
    float pixelsPerDesignUnit() const { return pixelsPerDesignUnit_; }

    // A texture already made (drawn or adopted), or null: never draws.
    const Texture* made(std::string_view name) const;
    // Takes a texture made elsewhere (read from the picture cache) as the
    // one of its name; false, keeping nothing, for a name that is not a
    // texture of the game.
    bool adopt(Texture texture);
    // Textures drawn by this library so far (not adopted ones).
    std::size_t drawnCount() const { return drawn_; }

private:
    std::string fontPath_;
    float pixelsPerDesignUnit_ = 0;
    std::string letteredDir_;
    std::unique_ptr<GlyphSource> glyphs_;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::unique_ptr<Sound>, std::less<>> sounds_;
    std::map<std::string, bool, std::less<>> reported_;
    std::size_t drawn_ = 0;
};

}  // namespace Art
