/*
 * Turns characters of a scalable font file into coverage masks with FreeType. open() starts a
 * library, loads the face and hands both to the new font, which owns them until it is destroyed.
 * render() and advance() are const but set the size of that one face and overwrite its glyph slot,
 * so each call sets the size afresh, and a font must not be used by two threads at once. The small
 * closers give each FreeType object an owner, so the early returns release what was made before
 * them.
 */
#include "art/FreeTypeFont.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

#include "core/Log.hpp"

namespace Art {

using Tavolin::Core::Utils::Log;

namespace {

struct LibraryCloser {
    void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FaceCloser {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct StrokerCloser {
    void operator()(FT_Stroker s) const { FT_Stroker_Done(s); }
};
struct GlyphCloser {
    void operator()(FT_Glyph g) const { FT_Done_Glyph(g); }
};

using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryCloser>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;
using StrokerPtr = std::unique_ptr<FT_StrokerRec_, StrokerCloser>;
using GlyphPtr = std::unique_ptr<FT_GlyphRec_, GlyphCloser>;

// FreeType functions that replace a glyph in place (destroying the old one
// on success) take FT_Glyph*; this runs one on an owned glyph.
template <class Op>
FT_Error replaceGlyph(GlyphPtr& glyph, Op op) {
    // Ownership is given up during the call, because on success FreeType destroys the old glyph
    // itself. Afterwards raw holds the new glyph, or the old one if op failed, and either is owned
    // again.
    FT_Glyph raw = glyph.release();
    const FT_Error err = op(&raw);
    glyph.reset(raw);
    return err;
}

// Expects one byte of coverage per pixel, as FT_RENDER_MODE_NORMAL produces, and maps 0..255 to
// 0..1.
Mask toMask(const FT_Bitmap& bitmap) {
    Mask m(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (int y = 0; y < m.height(); ++y) {
        // A negative pitch means the rows are stored bottom first.
        const std::ptrdiff_t pitch = bitmap.pitch;
        const std::ptrdiff_t rowIndex = pitch >= 0 ? y : static_cast<std::ptrdiff_t>(bitmap.rows) - 1 - y;
        const unsigned char* row = bitmap.buffer + rowIndex * (pitch >= 0 ? pitch : -pitch);
        for (int x = 0; x < m.width(); ++x) m.at(x, y) = static_cast<float>(row[x]) / 255.0f;
    }
    return m;
}

}  // namespace

// Declared in this order so that the face closes before the library.
struct FreeTypeFont::Handles {
    LibraryPtr library;
    FacePtr face;
};

FreeTypeFont::FreeTypeFont(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
// Defined here because the header only declares Handles, and unique_ptr needs the complete type to
// delete it.
FreeTypeFont::~FreeTypeFont() = default;

std::unique_ptr<FreeTypeFont> FreeTypeFont::open(const std::string& path, bool report) {
    auto h = std::make_unique<Handles>();
    FT_Library lib = nullptr;
    if (FT_Error err = FT_Init_FreeType(&lib); err != 0) {
        if (report) Log::error("art: FreeType did not start (error " + std::to_string(err) + ")");
        return nullptr;
    }
    h->library.reset(lib);
    FT_Face face = nullptr;
    if (FT_Error err = FT_New_Face(lib, path.c_str(), 0, &face); err != 0) {
        if (report) Log::warning("art: FreeType cannot open " + path + " (error " + std::to_string(err) + ")");
        return nullptr;
    }
    h->face.reset(face);
    if (!FT_IS_SCALABLE(face)) {
        if (report) Log::warning("art: " + path + " is not a scalable font");
        return nullptr;
    }
    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont(std::move(h)));
    // The height of the H as a share of the em, in unscaled font units: 1400 of 2000 would give
    // 0.7. If the glyph does not load, the default ratio stays.
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) == 0 && face->units_per_EM > 0) {
        font->capRatio_ = static_cast<float>(face->glyph->metrics.horiBearingY) / static_cast<float>(face->units_per_EM);
    }
    font->description_ = std::string(face->family_name ? face->family_name : "?") + " " +
                         (face->style_name ? face->style_name : "") + " (" + path + ")";
    return font;
}

float FreeTypeFont::advance(char c, float em) const {
    FT_Face face = handles_->face.get();
    // FreeType takes sizes in 64ths: an em of 44 pixels is passed as 2816.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72) != 0) return em * 0.5f;
    // Where char is signed, a code above 127 would be negative; the cast keeps it in 0..255.
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (index == 0) return advance(' ', em);
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return em * 0.5f;
    return static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;
}

Glyph FreeTypeFont::render(char c, float em, float outline) const {
    Glyph out;
    FT_Face face = handles_->face.get();
    // At 72 dots per inch a size in points is a size in pixels.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72) != 0) return out;
    FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
    if (index == 0) {
        out.advance = advance(' ', em);
        return out;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
    // The unrounded advance, in 65536ths of a pixel. It is set before the drawing steps, so a
    // glyph that fails in one of them still takes up its proper width.
    out.advance = static_cast<float>(face->glyph->linearHoriAdvance) / 65536.0f;

    FT_Glyph raw = nullptr;
    // Takes a copy out of the face's slot, which the next load overwrites.
    if (FT_Get_Glyph(face->glyph, &raw) != 0) return out;
    GlyphPtr fill(raw);
    GlyphPtr border;
    if (outline > 0) {
        FT_Glyph copy = nullptr;
        FT_Stroker s = nullptr;
        if (FT_Glyph_Copy(fill.get(), &copy) == 0 && FT_Stroker_New(handles_->library.get(), &s) == 0) {
            border.reset(copy);
            StrokerPtr stroker(s);
            // The radius is in 64ths of a pixel too: an outline of 4.8 becomes 307.
            FT_Stroker_Set(s, static_cast<FT_Fixed>(std::lround(outline * 64.0f)), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            if (replaceGlyph(border, [&](FT_Glyph* g) { return FT_Glyph_StrokeBorder(g, s, false, true); }) != 0) {
                border.reset();
            }
        } else if (copy != nullptr) {
            FT_Done_Glyph(copy);
        }
    }
    if (replaceGlyph(fill, [](FT_Glyph* g) { return FT_Glyph_To_Bitmap(g, FT_RENDER_MODE_NORMAL, nullptr, true); }) != 0) {
        return out;
    }
    const auto* fillBitmap = reinterpret_cast<FT_BitmapGlyph>(fill.get());
    // Without a usable border the plain letter is returned, not grown by the outline.
    if (!border || replaceGlyph(border, [](FT_Glyph* g) { return FT_Glyph_To_Bitmap(g, FT_RENDER_MODE_NORMAL, nullptr, true); }) != 0) {
        out.mask = toMask(fillBitmap->bitmap);
        out.left = fillBitmap->left;
        out.top = fillBitmap->top;
        return out;
    }
    // The stroked border is a band outside the letter; with the letter
    // itself it makes the grown glyph.
    const auto* borderBitmap = reinterpret_cast<FT_BitmapGlyph>(border.get());
    out.mask = toMask(borderBitmap->bitmap);
    out.left = borderBitmap->left;
    out.top = borderBitmap->top;
    const Mask inner = toMask(fillBitmap->bitmap);
    // Both offsets are from the pen, but top counts upwards, hence the swapped order in dy. With
    // the letter at left 3, top 40 and the border at left -2, top 45, the letter's first pixel
    // lands at (5, 5).
    const int dx = fillBitmap->left - out.left, dy = out.top - fillBitmap->top;
    for (int y = 0; y < inner.height(); ++y) {
        for (int x = 0; x < inner.width(); ++x) {
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= out.mask.width() || ty >= out.mask.height()) continue;
            float& v = out.mask.at(tx, ty);
            // The larger value rather than the sum, so that coverage stays within 1 where the soft
            // edges overlap.
            v = std::max(v, inner.at(x, y));
        }
    }
    return out;
}

}  // namespace Art
