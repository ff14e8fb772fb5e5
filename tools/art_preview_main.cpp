// art-preview DIR [--font FILE]: writes every texture and sound of the game
// into DIR (PNG and WAV), plus a contact sheet and two mock pages.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/ArtPreview.hpp"

int main(int argc, char** argv) {
    std::string dir;
    Art::ArtOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--font" && i + 1 < argc) {
            options.fontPath = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: art-preview DIR [--font FILE]\n");
            return 0;
        } else if (dir.empty() && !arg.starts_with("-")) {
            dir = arg;
        } else {
            std::fprintf(stderr, "art-preview: unexpected argument %s\nusage: art-preview DIR [--font FILE]\n", argv[i]);
            return 2;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: art-preview DIR [--font FILE]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "art-preview: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    Art::ArtLibrary library(options);
    std::printf("font: %s\n", library.glyphs().describe().c_str());
    return ArtPreview::writeAll(library, dir) ? 0 : 1;
}
