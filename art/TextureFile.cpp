/*
 * Packs a texture into one run of bytes and rebuilds it from such bytes, with thin wrappers that
 * do the same to and from a file. encodeTexture appends the fields in a fixed order, and
 * decodeTexture takes them back in that same order through a Reader, so a change to one needs the
 * same change in the other. The first check that fails logs its reason and gives up the whole
 * texture, so a caller never gets a half-filled one.
 */
#include "art/TextureFile.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Log.hpp"

namespace Art {

using Tavolin::Core::Utils::Log;

namespace {

constexpr char kMagic[] = "BBTX1\n";
// Leaves out the string's closing zero, which is not part of the file.
constexpr std::size_t kMagicBytes = sizeof kMagic - 1;
// No texture of the game comes near this; a larger count is a broken file.
constexpr std::uint32_t kMaxSide = 8192;

// Same-size reinterpretation (std::bit_cast is missing from the browser
// build's C++ library).
template <class To, class From>
To bitsOf(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copies the bit pattern and not the number: 1.0f becomes 0x3F800000, where a plain conversion
    // would give 1.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Shifting puts the lowest byte first whatever the machine's own byte order: 800 is written as
    // 32, 3, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putF32(std::vector<std::uint8_t>& out, float f) { putU32(out, bitsOf<std::uint32_t>(f)); }

// Walks through bytes it does not own, which must outlive it. Each read checks what is left before
// it moves, so pos_ never passes the end, left() cannot wrap around, and a failed read consumes
// nothing.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool u32(std::uint32_t& v) {
        if (left() < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[pos_ + static_cast<std::size_t>(i)]} << (8 * i);
        pos_ += 4;
        return true;
    }
    bool i32(int& v) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        v = bitsOf<std::int32_t>(u);
        return true;
    }
    bool f32(float& f) {
        std::uint32_t u = 0;
        if (!u32(u)) return false;
        f = bitsOf<float>(u);
        return true;
    }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (left() < n) return false;
        // A view into the source bytes, not a copy; the caller copies out what it keeps.
        out = bytes_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    std::size_t left() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encodeTexture(const Texture& t) {
    std::vector<std::uint8_t> out(kMagic, kMagic + kMagicBytes);
    putU32(out, static_cast<std::uint32_t>(t.name.size()));
    out.insert(out.end(), t.name.begin(), t.name.end());
    putU32(out, static_cast<std::uint32_t>(t.width));
    putU32(out, static_cast<std::uint32_t>(t.height));
    putF32(out, t.designWidth);
    putF32(out, t.designHeight);
    putU32(out, static_cast<std::uint32_t>(t.columns));
    putU32(out, static_cast<std::uint32_t>(t.rows));
    putU32(out, static_cast<std::uint32_t>(t.frames.size()));
    for (const FrameRect& f : t.frames) {
        for (int v : {f.x, f.y, f.width, f.height}) putU32(out, bitsOf<std::uint32_t>(v));
    }
    putU32(out, static_cast<std::uint32_t>(t.glyphWidths.size()));
    for (float w : t.glyphWidths) putF32(out, w);
    // No count goes before the pixels: decodeTexture derives it from the size, so a texture must
    // hold exactly width * height * 4 bytes to be readable again.
    out.insert(out.end(), t.pixels.begin(), t.pixels.end());
    return out;
}

std::optional<Texture> decodeTexture(std::span<const std::uint8_t> bytes, const std::string& what) {
    auto broken = [&](const char* why) -> std::optional<Texture> {
        Log::error("art: " + what + " is not a texture file (" + why + ")");
        return std::nullopt;
    };
    // The length is tested first so that memcmp does not read past a short input.
    if (bytes.size() < kMagicBytes || std::memcmp(bytes.data(), kMagic, kMagicBytes) != 0) return broken("no header");
    Reader r(bytes.subspan(kMagicBytes));
    Texture t;
    std::uint32_t nameBytes = 0, w = 0, h = 0, columns = 0, rows = 0, frames = 0, glyphs = 0;
    std::span<const std::uint8_t> name, pixels;
    if (!r.u32(nameBytes) || !r.take(nameBytes, name)) return broken("name");
    t.name.assign(name.begin(), name.end());
    // The limit also keeps the pixel count in range: 8192 * 8192 * 4 is 268435456, which fits even
    // a 32-bit size_t.
    if (!r.u32(w) || !r.u32(h) || w > kMaxSide || h > kMaxSide) return broken("size");
    if (!r.f32(t.designWidth) || !r.f32(t.designHeight) || !r.u32(columns) || !r.u32(rows) || !r.u32(frames)) {
        return broken("layout");
    }
    // A frame takes 16 bytes, so a count above left / 16 cannot be true. Dividing what is left,
    // not multiplying the count, rules out overflow, and the resize below stays in proportion to
    // the file.
    if (columns == 0 || rows == 0 || columns > kMaxSide || rows > kMaxSide || frames > r.left() / 16) return broken("frames");
    t.width = static_cast<int>(w);
    t.height = static_cast<int>(h);
    t.columns = static_cast<int>(columns);
    t.rows = static_cast<int>(rows);
    t.frames.resize(frames);
    for (FrameRect& f : t.frames) {
        if (!r.i32(f.x) || !r.i32(f.y) || !r.i32(f.width) || !r.i32(f.height)) return broken("frames");
        // The negative values are ruled out first; then x > width - f.width says the same as x +
        // f.width > width without a sum that could overflow.
        if (f.x < 0 || f.y < 0 || f.width < 0 || f.height < 0 || f.x > t.width - f.width || f.y > t.height - f.height) {
            return broken("a frame outside the picture");
        }
    }
    if (!r.u32(glyphs) || glyphs > r.left() / 4) return broken("glyph widths");
    t.glyphWidths.resize(glyphs);
    // The results can be ignored: the count was just checked against the bytes left.
    for (float& g : t.glyphWidths) r.f32(g);
    // The pixels must end the file exactly; missing and extra bytes are both refused.
    if (!r.take(std::size_t{w} * h * 4, pixels) || r.left() != 0) return broken("pixels");
    t.pixels.assign(pixels.begin(), pixels.end());
    return t;
}

std::string textureFilePath(const std::string& dir, std::string_view name) {
    return dir + "/" + std::string(name) + ".tex";
}

bool writeTextureFile(const Texture& texture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodeTexture(texture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // One test after close covers a failed open, write or final flush, since the stream keeps its
    // error state.
    if (!out) {
        Log::error("art: could not write " + path);
        return false;
    }
    return true;
}

std::optional<Texture> readTextureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("art: no texture file " + path);
        return std::nullopt;
    }
    // Stream buffer iterators take the bytes raw, without skipping white space. An empty file
    // gives no bytes and is refused for its missing header.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeTexture(bytes, path);
}

}  // namespace Art
