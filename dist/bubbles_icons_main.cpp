// bubbles-icons DIR: the game's icon (Art::AppIconArt) at every size of the
// hicolor icon theme, as DIR/hicolor/NxN/apps/bubbles.png. The build runs it;
// the install copies DIR/hicolor into share/icons.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "art/AppIconArt.hpp"
#include "engine/services/Files.hpp"
#include "engine/services/Image.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bubbles-icons DIR\n");
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "hicolor";
    for (const int size : Art::AppIconArt::kThemeSizes) {
        const Art::Texture icon = Art::AppIconArt::icon(size);
        const Engine::Image image(static_cast<std::uint32_t>(icon.width), static_cast<std::uint32_t>(icon.height),
                                  icon.pixels);
        const std::optional<std::vector<std::uint8_t>> png = image.encodePng();
        const std::string edge = std::to_string(size);
        const std::filesystem::path dir = root / (edge + "x" + edge) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!png || ec || !Engine::Files::writeAtomic(dir / "bubbles.png", *png)) {
            std::fprintf(stderr, "bubbles-icons: cannot write %s\n", (dir / "bubbles.png").c_str());
            return 1;
        }
    }
    return 0;
}
