#pragma once
// One finished picture of the game: 8-bit RGBA pixels and what the game
// needs to know about them.
//
// Pixels: rows top to bottom, 4 bytes per pixel (R, G, B, A), STRAIGHT alpha
// (not premultiplied), no row padding. Fully transparent pixels at the edge
// of a shape carry its colour, so linear filtering shows no dark fringe.
//
// Every picture is drawn at two or three times its on-screen size;
// designWidth / designHeight give the size one frame is meant to cover on
// the 480 x 800 design page, so scale = design size / frame pixel size.
//
// Sprite sheets: frames are equal cells laid out row by row from the top
// left (frame 1 first). A plain picture is a sheet of one frame covering
// everything. Buttons are one row of three: up, down, over.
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
};

}  // namespace Art
