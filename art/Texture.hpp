#pragma once
// One finished picture of the game: 8-bit RGBA pixels and what the game
// needs to know about them.
//
// Pixels: rows top to bottom, 4 bytes per pixel (R, G, B, A), STRAIGHT alpha
// (not premultiplied), no row padding. Fully transparent pixels at the edge
// of a shape carry its colour, so linear filtering shows no dark fringe.
//
// Every picture is drawn at two or three times its on-screen size (and may
// then be rescaled, see rescaled() below); designWidth / designHeight give
// the size one frame is meant to cover on the 480 x 800 design page, so
// scale = frame pixel size / design size (pixelScale()).
//
// Sprite sheets: frames are equal cells laid out row by row from the top
// left (frame 1 first). A plain picture is a sheet of one frame covering
// everything. Buttons are one row of three: up, down, over.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "art/Canvas.hpp"

namespace Art {

struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;

    float designWidth = 0, designHeight = 0;  // one frame on screen, design units
    int columns = 1, rows = 1;
    std::vector<FrameRect> frames;  // frames[0] is frame 1

    // Bitmap fonts only: the advance of each character of the font's set,
    // in design units, in the set's order.
    std::vector<float> glyphWidths;

    // Pixels per design unit.
    float pixelScale() const { return designWidth > 0 && !frames.empty() ? static_cast<float>(frames[0].width) / designWidth : 1.0f; }
    // One pixel; (0, 0, 0, 0) outside.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel at(int x, int y) const;

    // A plain picture from a canvas.
    static Texture fromCanvas(std::string name, const Canvas& canvas, float designWidth, float designHeight,
                              bool dither = false);
    // A sheet of columns x rows equal cells from a canvas drawn that way.
    static Texture sheet(std::string name, const Canvas& canvas, int columns, int rows, float cellDesignWidth,
                         float cellDesignHeight);

    // The same pixels as fromCanvas of a width x height canvas that draw(Canvas&)
    // painted, made a band of rows at a time: draw is called once per band
    // (art/Canvas.hpp), so no float canvas of the whole picture is ever
    // needed. draw must paint the same picture every time it is called.
    template <class Draw>
    static Texture drawn(std::string name, int width, int height, float designWidth, float designHeight, bool dither,
                         Draw&& draw);
    // The same pixels as sheet() of a canvas of columns x rows cells of
    // cellWidth x cellHeight pixels, each painted by drawCell(index, Canvas&)
    // on a cell-sized canvas of its own and converted before the next one is
    // drawn (cells numbered row by row).
    template <class DrawCell>
    static Texture cells(std::string name, int cellWidth, int cellHeight, int columns, int rows, float cellDesignWidth,
                         float cellDesignHeight, DrawCell&& drawCell);

    // Rows per band for a picture of that width: about 256 kB of float canvas.
    static int bandRows(int width) { return std::max(16, (1 << 14) / std::max(width, 1)); }
};

template <class Draw>
Texture Texture::drawn(std::string name, int width, int height, float designWidth, float designHeight, bool dither,
                       Draw&& draw) {
    Texture t;
    t.name = std::move(name);
    t.width = std::max(width, 0);
    t.height = std::max(height, 0);
    t.pixels.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 0);
    const int step = bandRows(t.width);
    for (int y = 0; y < t.height; y += step) {
        Canvas band(t.width, t.height, y, step);
        draw(band);
        band.writeRgba8(t.pixels.data(), t.width, 0, 0, dither);
    }
    bleedEdges(t.pixels.data(), t.width, t.height);
    t.designWidth = designWidth;
    t.designHeight = designHeight;
    t.frames = {{0, 0, t.width, t.height}};
    return t;
}

template <class DrawCell>
Texture Texture::cells(std::string name, int cellWidth, int cellHeight, int columns, int rows, float cellDesignWidth,
                       float cellDesignHeight, DrawCell&& drawCell) {
    Texture t;
    t.name = std::move(name);
    t.width = std::max(cellWidth, 0) * std::max(columns, 0);
    t.height = std::max(cellHeight, 0) * std::max(rows, 0);
    t.pixels.assign(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4, 0);
    for (int i = 0; i < columns * rows; ++i) {
        Canvas cell(cellWidth, cellHeight);
        drawCell(i, cell);
        cell.writeRgba8(t.pixels.data(), t.width, (i % columns) * cellWidth, (i / columns) * cellHeight, false);
    }
    bleedEdges(t.pixels.data(), t.width, t.height);
    t.designWidth = cellDesignWidth;
    t.designHeight = cellDesignHeight;
    t.columns = columns;
    t.rows = rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) t.frames.push_back({c * cellWidth, r * cellHeight, cellWidth, cellHeight});
    }
    return t;
}

// The picture at pixelsPerDesignUnit: area-averaged when that is smaller
// than its own, bilinear when larger, its frames scaled with it. Within 5%
// of its own scale, or for a value of 0 or less, it stays as it is (a
// resample by a pixel or two would only blur it). Works a row at a time:
// besides the result it needs a few rows of floats, however large the
// picture.
Texture rescaled(Texture texture, float pixelsPerDesignUnit);

}  // namespace Art
