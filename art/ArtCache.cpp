/*
 * Saves the textures an ArtLibrary has made to one file and hands them back on a later run. The
 * prepare step tries load first; when that fails, the library makes everything and store writes
 * the result. Writer and Reader must mirror each other field for field, in the same order and with
 * the same widths, since the file carries no field tags. Both run a CRC-32 over what passes
 * through them, and parse accepts a file only once that sum matches. The library is touched only
 * after the whole file has been read and found current.
 */
#include "art/ArtCache.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "art/ArtLibrary.hpp"
#include "art/ArtVersion.hpp"
#include "art/Texture.hpp"
#include "core/Log.hpp"

namespace Art {

using Tavolin::Core::Utils::Log;
namespace fs = std::filesystem;

namespace {

// The layout is recognised by these eight bytes and then by kFormat. A change to the fields
// written in store needs a new kFormat, or parse would read old files by the new layout.
constexpr char kMagic[8] = {'B', 'U', 'B', 'A', 'R', 'T', '\0', '\1'};
constexpr std::uint32_t kFormat = 1;
// Larger than any menu the game draws (some 3 MB at one pixel per design
// unit, 27 MB at three): more is not a cache file of ours.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// These two limits bound the dimensions and counts read from a file before anything is sized by
// them. With sides of at most 16384, width times height times 4 is at most 2^30.
constexpr std::uint32_t kMaxSide = 1u << 14;
constexpr std::uint32_t kMaxCount = 4096;

// Continues a running sum, so feeding a buffer in pieces gives the same result as feeding it
// whole. With n of 0 the loop is skipped and crc comes back unchanged; calling crc32 with a null
// pointer, as an empty vector may hold, would reset the sum instead.
uLong crcOf(uLong crc, const std::uint8_t* p, std::size_t n) {
    // zlib takes lengths as uInt: in pieces.
    while (n > 0) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        crc = crc32(crc, p, piece);
        p += piece;
        n -= piece;
    }
    return crc;
}

// Writes plain values, length-prefixed texts and blocks to a file, keeping
// the running CRC-32 of all of it; blocks go straight to the file, uncopied.
class Writer {
public:
    explicit Writer(std::ofstream& out) : out_(&out), crc_(crc32(0L, Z_NULL, 0)) {}
    // Copies the bytes of v as they lie in memory, in the machine's own byte order. The type
    // decides the width in the file, which is why store casts integers to fixed-width types before
    // calling this.
    template <class T>
    void put(T v) {
        raw(reinterpret_cast<const std::uint8_t*>(&v), sizeof v);
    }
    void text(std::string_view s) {
        put(static_cast<std::uint32_t>(s.size()));
        raw(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    }
    void raw(const std::uint8_t* p, std::size_t n) {
        crc_ = crcOf(crc_, p, n);
        out_->write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
    }
    std::uint32_t crc() const { return static_cast<std::uint32_t>(crc_); }

private:
    std::ofstream* out_;
    uLong crc_;
};

// Reads them back from a file of known size, keeping the running CRC-32,
// straight into where they go, and never past the checksum at the file's
// end: no length read from a damaged file makes it reserve more than the
// file holds.
class Reader {
public:
    // The last four bytes are held back for the checksum: a file of 100 bytes leaves 96 to read. A
    // file shorter than four bytes leaves 0, so the first get fails instead of the subtraction
    // wrapping round.
    Reader(std::ifstream& in, std::uintmax_t size)
        : in_(&in), left_(size >= sizeof(std::uint32_t) ? size - sizeof(std::uint32_t) : 0), crc_(crc32(0L, Z_NULL, 0)) {}
    template <class T>
    bool get(T& v) {
        return raw(reinterpret_cast<std::uint8_t*>(&v), sizeof v);
    }
    bool text(std::string& s) {
        std::uint32_t n = 0;
        // The length is checked against what is left before the string grows, so a corrupt length
        // cannot cause a huge allocation.
        if (!get(n) || n > left_) return false;
        s.resize(n);
        return raw(reinterpret_cast<std::uint8_t*>(s.data()), n);
    }
    bool block(std::vector<std::uint8_t>& out, std::uint64_t n) {
        if (n > left_) return false;
        out.resize(static_cast<std::size_t>(n));
        return raw(out.data(), out.size());
    }
    // Everything before the checksum read, and the checksum matches it.
    bool whole() {
        // Bytes left over mean the layout did not account for the whole file, which counts as
        // damage even if the fields parsed. The stored sum is then read directly, not through raw,
        // because it lies beyond left_ and must not enter the sum it is compared with.
        if (left_ != 0) return false;
        std::uint32_t stored = 0;
        in_->read(reinterpret_cast<char*>(&stored), sizeof stored);
        return static_cast<bool>(*in_) && stored == static_cast<std::uint32_t>(crc_);
    }

private:
    bool raw(std::uint8_t* p, std::size_t n) {
        // Both left_ and crc_ move only after a full read; a short read returns false, and parse
        // then gives up on the file.
        if (n > left_ || !in_->read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(n))) return false;
        left_ -= n;
        crc_ = crcOf(crc_, p, n);
        return true;
    }

    std::ifstream* in_;
    std::uintmax_t left_;
    uLong crc_;
};

// Two decimals go into the file name, so 1.5 becomes "1.50". Scales such as 1.501 and 1.504 share
// one name; the exact scale in the header tells them apart in load.
std::string scaleText(float scale) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(scale));
    return buf;
}

// What the header says, and the textures after it.
struct Contents {
    std::string version, font;
    float scale = 0;
    std::vector<Texture> textures;
};

// Nothing when the file is not a whole cache file (layout, checksum).
std::optional<Contents> parse(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // The size is checked before opening, and it also caps what Reader can allocate, as no text or
    // block may exceed it.
    if (ec || size > kMaxFileBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Reader r(in, size);
    char magic[sizeof kMagic] = {};
    for (char& m : magic) {
        if (!r.get(m)) return std::nullopt;
    }
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return std::nullopt;
    Contents c;
    std::uint32_t format = 0, count = 0;
    // The order here is that of store: format, version, scale, font, count. The format is compared
    // before any later field is interpreted.
    if (!r.get(format) || format != kFormat || !r.text(c.version) || !r.get(c.scale) || !r.text(c.font) ||
        !r.get(count) || count > kMaxCount) {
        return std::nullopt;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Texture t;
        std::int32_t w = 0, h = 0, columns = 0, rows = 0;
        std::uint32_t frames = 0, glyphs = 0;
        std::uint64_t pixelBytes = 0;
        if (!r.text(t.name) || !r.get(w) || !r.get(h) || !r.get(t.designWidth) || !r.get(t.designHeight) ||
            !r.get(columns) || !r.get(rows) || !r.get(frames)) {
            return std::nullopt;
        }
        // Signs are tested before the casts to unsigned, and both sides are proved positive before
        // they are multiplied for the pixel size below.
        if (w <= 0 || h <= 0 || static_cast<std::uint32_t>(w) > kMaxSide || static_cast<std::uint32_t>(h) > kMaxSide ||
            frames > kMaxCount) {
            return std::nullopt;
        }
        t.width = w;
        t.height = h;
        t.columns = columns;
        t.rows = rows;
        t.frames.resize(frames);
        for (FrameRect& f : t.frames) {
            // Reads straight into the fields of FrameRect, so these must stay as wide as the
            // 32-bit integers store writes.
            if (!r.get(f.x) || !r.get(f.y) || !r.get(f.width) || !r.get(f.height)) return std::nullopt;
        }
        if (!r.get(glyphs) || glyphs > kMaxCount) return std::nullopt;
        t.glyphWidths.resize(glyphs);
        for (float& g : t.glyphWidths) {
            if (!r.get(g)) return std::nullopt;
        }
        // The stored byte count must equal four bytes per pixel: a 10 by 20 texture needs exactly
        // 800. This keeps the pixel vector in step with width and height for code that indexes it.
        if (!r.get(pixelBytes) || pixelBytes != static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4 ||
            !r.block(t.pixels, pixelBytes)) {
            return std::nullopt;
        }
        c.textures.push_back(std::move(t));
    }
    // The checksum can only be tested at the end, so nothing in c may be used before this passes.
    if (!r.whole()) return std::nullopt;
    return c;
}

}  // namespace

const char* ArtCache::artVersion() { return BUBBLES_ART_VERSION; }

ArtCache::ArtCache(fs::path dir, float pixelsPerDesignUnit, std::string version)
    : dir_(std::move(dir)), scale_(pixelsPerDesignUnit), version_(std::move(version)) {}

fs::path ArtCache::file() const { return dir_ / ("menu-" + version_ + "-" + scaleText(scale_) + "x.pictures"); }

// Combines path, size and modification time, so replacing the font file, or adding one that was
// missing, changes the text and makes a cache file stale. If only the time cannot be read, 0
// stands in for it.
std::string ArtCache::fontIdentity(const ArtLibrary& art) const {
    const std::string path = art.fontFile();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return path + " (missing)";  // drawn with the built-in letters
    const auto time = fs::last_write_time(path, ec).time_since_epoch().count();
    return path + " " + std::to_string(size) + " " + std::to_string(ec ? 0 : time);
}

bool ArtCache::load(ArtLibrary& art, const std::vector<std::string>& names) const {
    const fs::path path = file();
    std::error_code ec;
    if (!fs::exists(path, ec)) return false;  // the first start at this scale
    std::optional<Contents> c = parse(path);
    if (!c) {
        Log::warning("art cache: " + path.string() + " is damaged; drawing the menu's pictures again");
        return false;
    }
    // The version and scale are compared again although both are in the file name, since the name
    // holds only a rounded scale.
    bool current = c->version == version_ && std::fabs(c->scale - scale_) < 1e-6f && c->font == fontIdentity(art);
    for (const std::string& name : names) {
        if (!current) break;
        if (!ArtLibrary::hasTexture(name)) continue;  // a sound: not cached
        // Each requested texture must be in the file; extra ones do no harm and are adopted too.
        current = std::any_of(c->textures.begin(), c->textures.end(), [&](const Texture& t) { return t.name == name; });
    }
    if (!current) {
        Log::warning("art cache: " + path.string() +
                     " was made for other drawing code, scale, font or pictures; drawing the menu's pictures again");
        return false;
    }
    // Adoption starts only after all checks, so a failed load leaves the library as it was.
    for (Texture& t : c->textures) art.adopt(std::move(t));
    return true;
}

bool ArtCache::store(const ArtLibrary& art, const std::vector<std::string>& names) const {
    std::vector<const Texture*> textures;
    for (const std::string& name : names) {
        // Names without a made texture, sounds among them, are left out. The pointers belong to
        // the library and are only read here.
        if (const Texture* t = art.made(name)) textures.push_back(t);
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const fs::path path = file();
    // The temporary file lies in the same folder, so the rename stays within one file system, and
    // the process id keeps two running games from writing to the same one.
    const fs::path temp = path.string() + ".part-" + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            Writer w(out);
            for (char m : kMagic) w.put(m);
            w.put(kFormat);
            w.text(version_);
            w.put(scale_);
            w.text(fontIdentity(art));
            w.put(static_cast<std::uint32_t>(textures.size()));
            for (const Texture* t : textures) {
                w.text(t->name);
                w.put(static_cast<std::int32_t>(t->width));
                w.put(static_cast<std::int32_t>(t->height));
                w.put(t->designWidth);
                w.put(t->designHeight);
                w.put(static_cast<std::int32_t>(t->columns));
                w.put(static_cast<std::int32_t>(t->rows));
                w.put(static_cast<std::uint32_t>(t->frames.size()));
                for (const FrameRect& f : t->frames) {
                    w.put(static_cast<std::int32_t>(f.x));
                    w.put(static_cast<std::int32_t>(f.y));
                    w.put(static_cast<std::int32_t>(f.width));
                    w.put(static_cast<std::int32_t>(f.height));
                }
                w.put(static_cast<std::uint32_t>(t->glyphWidths.size()));
                for (float g : t->glyphWidths) w.put(g);
                w.put(static_cast<std::uint64_t>(t->pixels.size()));
                w.raw(t->pixels.data(), t->pixels.size());
            }
            const std::uint32_t crc = w.crc();
            out.write(reinterpret_cast<const char*>(&crc), sizeof crc);
            // Closing flushes the buffer, so a full disk shows in the stream's state before it is
            // tested, and the rename never publishes a file whose write reported an error.
            out.close();
            written = static_cast<bool>(out);
        }
    }
    if (written) fs::rename(temp, path, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        Log::warning("art cache: cannot write " + path.string() + "; the next start draws the menu's pictures again");
        return false;
    }
    // Files of other drawing code are of no further use.
    const std::string ours = path.filename().string();
    // Files of this version at other scales contain version_ in their names and stay. Temporary
    // files end differently and are not matched.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != ours && name.starts_with("menu-") && name.ends_with(".pictures") &&
            name.find(version_) == std::string::npos) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    return true;
}

void ArtCache::prepare(ArtLibrary& art, const std::vector<std::string>& names, unsigned threads) const {
    if (!load(art, names)) {
        art.prepare(names, threads);
        // The result is ignored on purpose: the pictures are already in the library, and a failed
        // write costs only a redraw at the next start.
        store(art, names);
        return;
    }
    // The sounds among the names are not cached: made as before.
    std::vector<std::string> rest;
    for (const std::string& name : names) {
        if (!ArtLibrary::hasTexture(name)) rest.push_back(name);
    }
    if (!rest.empty()) art.prepare(rest, threads);
}

}  // namespace Art
