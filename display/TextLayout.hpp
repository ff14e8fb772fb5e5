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
#include <string>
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

    // The content with line breaks put between words, so that rows() of the
    // result with the same set, blank, width and widths never closes a row
    // inside a word: where the next word (with the spaces before it) would
    // reach rowWidth, those spaces become one at sign, and so do the spaces
    // after a row that a word closed by filling it. Words are the runs of
    // characters between spaces and at signs; the at signs already there
    // stay, and so does a word too long for any row (rows() then breaks it
    // as ever). Everything else is copied byte for byte.
    template <class WidthOf>
    static std::string breakBetweenWords(std::string_view content, const GlyphSet& set, int blankIndex,
                                         float rowWidth, WidthOf&& widthOf) {
        std::string out;
        out.reserve(content.size() + content.size() / 16 + 1);
        // The running width rows() will have reached after what is written.
        float running = 0;
        const auto widthOfUnits = [&](std::size_t from, std::size_t to) {
            float w = 0;
            int unknown = 0;
            while (from < to) w += widthOf(indexFor(TextCodec::toUpper(TextCodec::next(content, from)), set, blankIndex, unknown));
            return w;
        };
        // Writes content[from, to) and follows rows()'s closing rule.
        const auto copy = [&](std::size_t from, std::size_t to) {
            out.append(content.substr(from, to - from));
            int unknown = 0;
            while (from < to) {
                running += widthOf(indexFor(TextCodec::toUpper(TextCodec::next(content, from)), set, blankIndex, unknown));
                if (running >= rowWidth) running = 0;
            }
        };
        const auto wordEnd = [&](std::size_t from) {
            const std::size_t end = content.find_first_of(" @", from);
            return end == std::string_view::npos ? content.size() : end;
        };
        std::size_t pos = 0;
        while (pos < content.size()) {
            if (content[pos] == '@') {
                out.push_back('@');
                running = 0;
                ++pos;
                continue;
            }
            if (content[pos] != ' ') {
                const std::size_t end = wordEnd(pos);
                copy(pos, end);
                pos = end;
                continue;
            }
            std::size_t spacesEnd = content.find_first_not_of(' ', pos);
            if (spacesEnd == std::string_view::npos) spacesEnd = content.size();
            const std::size_t end = spacesEnd < content.size() && content[spacesEnd] != '@' ? wordEnd(spacesEnd) : spacesEnd;
            // Before a break or at the end, and at the start of the text or
            // after a written break, the spaces stay as written; between
            // words they stay while the next word fits on the row.
            const bool written = out.empty() || out.back() == '@';
            const bool fits = running > 0 && running + widthOfUnits(pos, end) < rowWidth;
            if (end == spacesEnd || (running == 0 && written) || fits) {
                copy(pos, end);
            } else {
                out.push_back('@');
                running = 0;
                copy(spacesEnd, end);
            }
            pos = end;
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
