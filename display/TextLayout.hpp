#pragma once
// Layout of bitmap text, free of display objects: characters to glyph
// indices, glyph runs to rows, rows to glyph centres, and the wrap-around of
// a scrolling line.
//
// Input is arbitrary bytes. Text is read as UTF-8; every malformed byte
// (stray continuation, overlong form, surrogate, truncated sequence, a value
// above U+10FFFF) is one unit of its own, so no byte sequence can make the
// reader step past the end or skip a character it has not seen. A character
// that is not in the glyph set lays out as the blank glyph; the caller
// decides whether to say so.
//
// Upper-casing covers ASCII and Latin-1 (so a custom set with accented
// capitals matches its small letters); other scripts keep their case.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavolin::Core::Fonts {

// One laid-out glyph: its index in the glyph set and its scaled width.
struct FontUO {
    int index = 0;
    float width = 0;
};

namespace TextCodec {
// A unit that is not a valid character (one malformed byte).
inline constexpr char32_t kInvalid = 0xFFFFFFFFu;

// The character starting at pos, advancing pos past it (by one byte for a
// malformed one). pos must be < text.size().
char32_t next(std::string_view text, std::size_t& pos) noexcept;
char32_t toUpper(char32_t c) noexcept;
}  // namespace TextCodec

// Character -> position in a glyph set string.
class GlyphSet {
public:
    explicit GlyphSet(std::string_view characters);
    // The character's index in the set (first occurrence), or -1.
    int indexOf(char32_t c) const noexcept;
    int size() const noexcept { return size_; }

private:
    std::array<std::int16_t, 128> ascii_{};
    std::vector<std::pair<char32_t, int>> others_;
    int size_ = 0;
};

struct LayoutResult {
    std::vector<std::vector<FontUO>> rows;
    int unknownCount = 0;  // characters not in the set (laid out as blanks)
};

class TextLayout {
public:
    static constexpr char32_t kLineBreak = U'@';

    // Multi-row layout: the at sign closes the current row (a run of them is
    // one break); a row is closed by the glyph that reaches or passes
    // rowWidth, which stays in it. maxWidth is raised to the widest running
    // width met (it is never lowered). widthOf(index) gives a glyph's width.
    template <class WidthOf>
    static LayoutResult rows(std::string_view content, const GlyphSet& set, int blankIndex, float rowWidth,
                             WidthOf&& widthOf, float& maxWidth) {
        LayoutResult out;
        std::vector<FontUO> row;
        float running = 0;
        std::size_t pos = 0;
        while (pos < content.size()) {
            const char32_t c = TextCodec::toUpper(TextCodec::next(content, pos));
            if (c == kLineBreak) {
                if (!row.empty()) out.rows.push_back(std::move(row));
                row.clear();
                running = 0;
                continue;
            }
            const int index = indexFor(c, set, blankIndex, out.unknownCount);
            const float w = widthOf(index);
            row.push_back({index, w});
            running += w;
            if (running > maxWidth) maxWidth = running;
            if (running >= rowWidth) {
                out.rows.push_back(std::move(row));
                row.clear();
                running = 0;
            }
        }
        if (!row.empty()) out.rows.push_back(std::move(row));
        return out;
    }

    // Single-row layout: every character is one glyph, the at sign included
    // (as an unknown character).
    template <class WidthOf>
    static LayoutResult line(std::string_view content, const GlyphSet& set, int blankIndex, WidthOf&& widthOf,
                             float& maxWidth) {
        LayoutResult out;
        out.rows.emplace_back();
        std::vector<FontUO>& row = out.rows.back();
        float running = 0;
        std::size_t pos = 0;
        while (pos < content.size()) {
            const char32_t c = TextCodec::toUpper(TextCodec::next(content, pos));
            const int index = c == kLineBreak ? unknown(blankIndex, out.unknownCount)
                                              : indexFor(c, set, blankIndex, out.unknownCount);
            const float w = widthOf(index);
            row.push_back({index, w});
            running += w;
            if (running > maxWidth) maxWidth = running;
        }
        return out;
    }

    static float rowWidthOf(const std::vector<FontUO>& row) noexcept;
    // How far a row moves left for an alignment: half its width when
    // centred (2), all of it when right-aligned (3), nothing otherwise.
    static float alignShift(int align, float rowWidth) noexcept;

private:
    static int indexFor(char32_t c, const GlyphSet& set, int blankIndex, int& unknownCount) noexcept {
        const int i = set.indexOf(c);
        return i >= 0 ? i : unknown(blankIndex, unknownCount);
    }
    static int unknown(int blankIndex, int& unknownCount) noexcept {
        ++unknownCount;
        return blankIndex;
    }
};

// The wrap-around of a scrolling line through a window of showWidth centred
// on the origin: the line moves left one unit per step and, once it is
// entirely past the left edge (x below -showWidth / 2 - lineWidth), starts
// again at the right edge (showWidth / 2).
struct ScrollWrap {
    float minX = 0;
    float restartX = 0;

    static ScrollWrap forWindow(float showWidth, float lineWidth) noexcept {
        return {-showWidth / 2 - lineWidth, showWidth / 2};
    }
    float step(float x) const noexcept {
        x -= 1;
        return x < minX ? restartX : x;
    }
};

}  // namespace Tavolin::Core::Fonts
