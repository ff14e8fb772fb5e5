// bubbles-web-assets DIR: what the browser build ships as data but cannot
// draw itself, drawn here by the native art library:
//   DIR/letters/NAME.tex   every picture with letters (the glyph sheets,
//                          digit sheets, captions, the logo) at the
//                          browser's scale, as texture files
//                          (art/TextureFile.hpp): the browser has no font
//                          rasteriser;
//   DIR/icons/icon-N.png   the game's icon at the sizes the web app
//                          manifest names (192, 512).
// scripts/web.sh runs it before the web build.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "art/AppIconArt.hpp"
#include "art/ArtLibrary.hpp"
#include "art/TextureFile.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Image.hpp"

namespace {

// The browser build's pixels per design unit (app/Game.cpp's window scale).
constexpr float kWebScale = 1.0f;
constexpr int kIconSizes[] = {192, 512};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bubbles-web-assets DIR\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(root / "letters", ec);
    std::filesystem::create_directories(root / "icons", ec);
    if (ec) {
        std::fprintf(stderr, "bubbles-web-assets: cannot make %s: %s\n", root.c_str(), ec.message().c_str());
        return 1;
    }
    Art::ArtOptions options;
    options.pixelsPerDesignUnit = kWebScale;
    Art::ArtLibrary art(options);
    if (art.glyphs().builtIn()) {
        std::fprintf(stderr, "bubbles-web-assets: the font is missing (fonts-dejavu-core); not drawing letters with the stand-in\n");
        return 1;
    }
    for (const std::string& name : Art::ArtLibrary::textureNames()) {
        if (!Art::ArtLibrary::hasLetters(name)) continue;
        if (!Art::writeTextureFile(art.texture(name), Art::textureFilePath((root / "letters").string(), name))) return 1;
    }
    for (const int size : kIconSizes) {
        const Art::Texture icon = Art::AppIconArt::icon(size);
        const Engine::Image image(static_cast<std::uint32_t>(icon.width), static_cast<std::uint32_t>(icon.height),
                                  icon.pixels);
        const std::optional<std::vector<std::uint8_t>> png = image.encodePng();
        const std::filesystem::path file = root / "icons" / ("icon-" + std::to_string(size) + ".png");
        if (!png || !Engine::Files::writeAtomic(file, *png)) {
            std::fprintf(stderr, "bubbles-web-assets: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
