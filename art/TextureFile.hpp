#pragma once
// A finished texture as a file: how a build without a font rasteriser (the
// browser) gets the pictures with letters, drawn beforehand by the native
// build (tools/bake_letters_main.cpp) at the scale it will show them.
//
// Layout, little-endian: the magic "BBTX1\n", then u32 name length and the
// name, u32 width, u32 height, f32 designWidth, f32 designHeight, u32
// columns, u32 rows, u32 frame count and per frame four i32 (x, y, width,
// height), u32 glyph width count and that many f32, then width * height * 4
// bytes of RGBA. Reading distrusts the file: every count is checked against
// what is left before anything is reserved, and the frames must lie inside
// the picture.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "art/Texture.hpp"

namespace Art {

std::vector<std::uint8_t> encodeTexture(const Texture& texture);
// Nothing, with a log line naming `what`, when the bytes are not a whole
// texture file.
std::optional<Texture> decodeTexture(std::span<const std::uint8_t> bytes, const std::string& what);

// The file of a texture in a folder: DIR/NAME.tex.
std::string textureFilePath(const std::string& dir, std::string_view name);
bool writeTextureFile(const Texture& texture, const std::string& path);
std::optional<Texture> readTextureFile(const std::string& path);

}  // namespace Art
