#include "art/Texture.hpp"

namespace Art {

Texture::Pixel Texture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

Texture Texture::fromCanvas(std::string name, const Canvas& canvas, float designWidth, float designHeight, bool dither) {
    Texture t;
    t.name = std::move(name);
    t.width = canvas.width();
    t.height = canvas.height();
    t.pixels = canvas.toRgba8(dither);
    t.designWidth = designWidth;
    t.designHeight = designHeight;
    t.frames = {{0, 0, t.width, t.height}};
    return t;
}

Texture Texture::sheet(std::string name, const Canvas& canvas, int columns, int rows, float cellDesignWidth,
                       float cellDesignHeight) {
    Texture t = fromCanvas(std::move(name), canvas, cellDesignWidth, cellDesignHeight);
    t.columns = columns;
    t.rows = rows;
    t.frames.clear();
    const int cw = t.width / columns, ch = t.height / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) t.frames.push_back({c * cw, r * ch, cw, ch});
    }
    return t;
}

}  // namespace Art
