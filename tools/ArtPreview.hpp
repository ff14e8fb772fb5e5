#pragma once
// The art preview: every texture of the art library as a PNG, a contact
// sheet of all of them, two mock pages composed at design size (to judge the
// pictures as a player sees them) and every sound as a WAV file.
#include <string>

#include "art/ArtLibrary.hpp"
#include "art/Canvas.hpp"

namespace ArtPreview {

bool writePng(const std::string& path, const Art::Texture& texture);
bool writeWav(const std::string& path, const Art::Sound& sound);

// A texture as a premultiplied canvas, for composing.
Art::Canvas toCanvas(const Art::Texture& texture);

// All textures on one sheet, each fitted into a labelled cell.
Art::Canvas contactSheet(Art::ArtLibrary& library);

// The playing page and the menu page at `scale` pixels per design unit.
Art::Canvas mockGame(Art::ArtLibrary& library, float scale);
Art::Canvas mockMenu(Art::ArtLibrary& library, float scale);

// Writes everything into `dir` (which must exist); false when a file could
// not be written. Prints one line per file.
bool writeAll(Art::ArtLibrary& library, const std::string& dir);

}  // namespace ArtPreview
