#pragma once
// The pictures a start draws before its first frame (the menu's), kept on
// disk from one start to the next, so that every start but the first shows
// its menu without drawing them: reading a few megabytes takes a couple of
// milliseconds, drawing them some twenty on four threads.
//
// One file per window scale, named after the drawing code's digest and the
// scale ("menu-<digest>-<scale>x.pictures"), in a folder of the player's
// cache ($XDG_CACHE_HOME/bubbles/art). The file holds the textures whole
// (pixels as they are, with their sizes, frames and glyph widths) behind a
// header that names the drawing code, the scale, the font file (path, size
// and time) and the pictures, and ends in a CRC-32 of everything before it.
//
// A file that fails its checksum or does not parse is damaged; one of other
// drawing code, scale, font or pictures is stale. Either way the pictures
// are drawn again and the file is written anew, with one log line. A
// missing file is the first start: drawn and written, silently. The file is
// replaced by rename, so a reader never sees half of one; it is not synced
// to the disk (a cache: a file lost in a crash is only drawn again).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Art {

class ArtLibrary;

class ArtCache {
public:
    // The drawing code's digest (generated at build time).
    static const char* artVersion();

    // dir: the cache folder (made when first written). version: the drawing
    // code's; tests give their own.
    ArtCache(std::filesystem::path dir, float pixelsPerDesignUnit, std::string version = artVersion());

    // Makes the named textures in the library: from the cache file when it
    // is whole and current (nothing drawn), else drawn on up to `threads`
    // threads (ArtLibrary::prepare) and written to the cache for the next
    // start. Names that are not textures (sounds) are left to prepare.
    void prepare(ArtLibrary& art, const std::vector<std::string>& names, unsigned threads = 0) const;

    // The steps of prepare(). load: true when every texture came from the
    // file. store: false (with a log line) when the file cannot be written.
    bool load(ArtLibrary& art, const std::vector<std::string>& names) const;
    bool store(const ArtLibrary& art, const std::vector<std::string>& names) const;

    // Where this scale's file is.
    std::filesystem::path file() const;

private:
    std::string fontIdentity(const ArtLibrary& art) const;

    std::filesystem::path dir_;
    float scale_;
    std::string version_;
};

}  // namespace Art
