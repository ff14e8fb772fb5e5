// Bitmap text layout without display objects: character lookup, wrapping,
// line breaks, alignment shifts, scrolling wrap-around, and safety against
// any byte sequence.
#include "display/TextLayout.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace Tavolin::Core::Fonts;

constexpr std::string_view kDefaultSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.!? ";
// Index of the space in kDefaultSet: 26 letters, 10 digits and 4 marks fill 0 to 39. The set, this
// value and the 40 in asText() must change together.
constexpr int kBlank = 40;

// Rows as text again, one character per glyph ('_' for the blank), so the
// expectations read like the screen.
std::vector<std::string> asText(const LayoutResult& r) {
    std::vector<std::string> out;
    for (const auto& row : r.rows) {
        std::string s;
        for (const FontUO& g : row) {
            // '#' stands for an index outside the set, so a wrong glyph shows up as a failed
            // comparison and not as a read past the string.
            s += g.index == kBlank ? '_' : (g.index >= 0 && g.index < 40 ? kDefaultSet[static_cast<std::size_t>(g.index)] : '#');
        }
        out.push_back(s);
    }
    return out;
}

LayoutResult layout(std::string_view text, float rowWidth, float& maxWidth, float width = 10) {
    static const GlyphSet set(kDefaultSet);
    return TextLayout::rows(text, set, kBlank, rowWidth, [&](int) { return width; }, maxWidth);
}

struct RowsCase {
    const char* name;
    std::string_view content;
    float rowWidth;
    std::vector<std::string> rows;
    int unknown;
};

TEST(TextLayoutRows, WrapsBreaksAndBlanks) {
    // A row closes as soon as its width reaches the limit, and the glyph that did it stays. At 10
    // per glyph and a limit of 30, C brings the row to 30 and D opens the next; at 25, C takes it
    // from 20 to 30 and is still kept. Breaks make no empty rows, and a space is a known glyph.
    const RowsCase cases[] = {
        {"at sign breaks the row", "ab@cd", 500, {"AB", "CD"}, 0},
        {"wraps by glyph at the row width", "abcdefg", 30, {"ABC", "DEF", "G"}, 0},
        {"parentheses are not in the set", "a(b)", 500, {"A_B_"}, 2},
        {"a run of at signs is one break", "@@a@@@b@", 500, {"A", "B"}, 0},
        {"a wrapped row may start with a space", "ab cd", 20, {"AB", "_C", "D"}, 0},
        {"the glyph that crosses the limit stays", "abc", 25, {"ABC"}, 0},
        {"empty text has no rows", "", 500, {}, 0},
        {"only breaks have no rows", "@@@", 500, {}, 0},
        {"lower case is upper-cased", "Hello, World!", 500, {"HELLO,_WORLD!"}, 0},
        {"digits and punctuation", "09.?", 500, {"09.?"}, 0},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        float maxWidth = 0;
        const LayoutResult r = layout(c.content, c.rowWidth, maxWidth);
        EXPECT_EQ(asText(r), c.rows);
        EXPECT_EQ(r.unknownCount, c.unknown);
    }
}

TEST(TextLayoutRows, WidestRowIsKeptAcrossLayouts) {
    float maxWidth = 0;
    layout("abcdefgh@abcdefghijkl", 500, maxWidth);  // rows of 80 and 120
    EXPECT_FLOAT_EQ(maxWidth, 120);
    layout("ab", 500, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, 120);  // never lowered
}

TEST(TextLayoutRows, WidthsComeFromTheCallerPerGlyph) {
    const GlyphSet set(kDefaultSet);
    float maxWidth = 0;
    // A is 5 wide, everything else 20: "AAB" fits 30, the B closes it.
    const LayoutResult r =
        TextLayout::rows("aabaa", set, kBlank, 30, [](int i) { return i == 0 ? 5.0f : 20.0f; }, maxWidth);
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].size(), 3u);
    // 5 + 5 + 20 = 30 for the first row and 5 + 5 = 10 for the second. rowWidthOf() gets no width
    // function, so the glyphs have to carry what the sum needs.
    EXPECT_FLOAT_EQ(TextLayout::rowWidthOf(r.rows[0]), 30);
    EXPECT_FLOAT_EQ(TextLayout::rowWidthOf(r.rows[1]), 10);
    EXPECT_FLOAT_EQ(maxWidth, 30);
}

struct WordBreakCase {
    const char* name;
    std::string_view content;
    float rowWidth;
    std::string broken;
    std::vector<std::string> rows;
};

// Breaks between words, every glyph 10 wide: the text given to rows() and
// the rows it then makes.
TEST(TextLayoutWordBreaks, BreaksGoBetweenWordsOnly) {
    // A word moves to a new row if the row with it would reach the limit, not just pass it: "ab
    // cd" is 50 wide and breaks at 50. Left alone, rows() would close that row after D, and a
    // following space would open the next one. In "abcdef gh" at 30, DEF fills its row exactly;
    // the @ that replaces the space then ends a row without glyphs, which adds no empty row.
    const WordBreakCase cases[] = {
        {"the word that does not fit starts a row", "ab cd", 40, "ab@cd", {"AB", "CD"}},
        {"words that fit stay together", "ab cd ef", 60, "ab cd@ef", {"AB_CD", "EF"}},
        {"a word that would just fill the row starts a new one", "ab cd", 50, "ab@cd", {"AB", "CD"}},
        {"a run of spaces is one break", "ab   cd", 50, "ab@cd", {"AB", "CD"}},
        {"a run of spaces that fits stays", "ab   cd", 100, "ab   cd", {"AB___CD"}},
        {"written breaks stay", "ab@cd ef", 60, "ab@cd ef", {"AB", "CD_EF"}},
        {"a long word still breaks, the next word starts a row", "abcdefgh ij", 30, "abcdefgh@ij",
         {"ABC", "DEF", "GH", "IJ"}},
        {"a long word filling its last row leaves no leading blank", "abcdef gh", 30, "abcdef@gh", {"ABC", "DEF", "GH"}},
        {"spaces at the start and the end stay", "  ab  ", 100, "  ab  ", {"__AB__"}},
        {"spaces after a written break stay", "ab@ cd", 100, "ab@ cd", {"AB", "_CD"}},
        {"a character of two bytes is one glyph", "\xC3\xA9\xC3\xA9 ab", 45, "\xC3\xA9\xC3\xA9@ab", {"__", "AB"}},
        {"empty", "", 30, "", {}},
    };
    const GlyphSet set(kDefaultSet);
    for (const WordBreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        // rows() below must get the same set, blank, row width and glyph widths as this call; with
        // others it would wrap in places for which no break was planned.
        const std::string broken =
            TextLayout::breakBetweenWords(c.content, set, kBlank, c.rowWidth, [](int) { return 10.0f; });
        EXPECT_EQ(broken, c.broken);
        float maxWidth = 0;
        EXPECT_EQ(asText(TextLayout::rows(broken, set, kBlank, c.rowWidth, [](int) { return 10.0f; }, maxWidth)), c.rows);
    }
}

// Over a long text, many row widths and uneven glyph widths: every row
// holds whole words with single spaces between them, and the rows joined
// by one space give the text back.
TEST(TextLayoutWordBreaks, NoRowEverEndsInsideAWord) {
    const std::string text =
        "Clear all the bubbles from the board. Three or more of one colour together burst, and the bubbles they "
        "held up fall: the more at one shot, the more points. A bubble in the last row loses the level.";
    // The text has a colon, which the default set lacks; it would come out as a blank and the
    // joined rows would differ. Appending leaves the space at index 40, as the second width
    // function expects.
    const std::string set = std::string(kDefaultSet) + "():-";
    const GlyphSet glyphs(set);
    const int blank = static_cast<int>(set.find(' '));
    std::string upper;
    // Rows come out in capitals, so the comparison needs them too. The cast is required because
    // toupper() is undefined for negative char values other than EOF.
    for (char ch : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Three width patterns: uneven from 6 to 12, a narrow blank, and all equal. The unary plus
    // turns each lambda into a plain function pointer, since the list needs one common element
    // type.
    for (const auto& width : {+[](int i) { return 6.0f + static_cast<float>(i % 7); },
                              +[](int i) { return i == 40 ? 4.0f : 11.0f; }, +[](int) { return 9.5f; }}) {
        // The start at 90 matters: "together", the longest word, is 8 * 11 = 88 wide under the
        // second width function, so every word fits in a row. In a row of 88 or less it could not
        // stay below the limit and the checks would fail.
        for (float rowWidth = 90; rowWidth <= 600; rowWidth += 17) {
            SCOPED_TRACE(rowWidth);
            const std::string broken = TextLayout::breakBetweenWords(text, glyphs, blank, rowWidth, width);
            float maxWidth = 0;
            const LayoutResult r = TextLayout::rows(broken, glyphs, blank, rowWidth, width, maxWidth);
            std::string joined;
            for (const auto& row : r.rows) {
                ASSERT_FALSE(row.empty());
                EXPECT_NE(row.front().index, blank);
                EXPECT_NE(row.back().index, blank);
                // Strictly less: a row that reached the limit would have been closed by rows() and
                // not by a break between words.
                EXPECT_LT(TextLayout::rowWidthOf(row), rowWidth);
                if (!joined.empty()) joined += ' ';
                for (const FontUO& g : row) joined += set[static_cast<std::size_t>(g.index)];
            }
            EXPECT_EQ(joined, upper);
        }
    }
}

TEST(TextLayoutLine, AtSignIsAnUnknownCharacterInASingleLine) {
    const GlyphSet set(kDefaultSet);
    float maxWidth = 0;
    // line() makes one row and knows no breaks: the @ becomes a blank, counts as unknown and takes
    // its width, so five glyphs give 50.
    const LayoutResult r = TextLayout::line("ab@cd", set, kBlank, [](int) { return 10.0f; }, maxWidth);
    EXPECT_EQ(asText(r), std::vector<std::string>{"AB_CD"});
    EXPECT_EQ(r.unknownCount, 1);
    EXPECT_FLOAT_EQ(maxWidth, 50);
}

TEST(TextLayoutAlign, ShiftPerAlignment) {
    EXPECT_FLOAT_EQ(TextLayout::alignShift(1, 120), 0);
    EXPECT_FLOAT_EQ(TextLayout::alignShift(2, 120), 60);  // spans -60..60
    EXPECT_FLOAT_EQ(TextLayout::alignShift(3, 120), 120);
    EXPECT_FLOAT_EQ(TextLayout::alignShift(7, 120), 0);  // unknown: as placed
}

TEST(TextLayoutScroll, WrapsPastTheLeftEdgeAndRestartsAtTheRight) {
    const ScrollWrap wrap = ScrollWrap::forWindow(120, 200);
    EXPECT_FLOAT_EQ(wrap.minX, -260);
    EXPECT_FLOAT_EQ(wrap.restartX, 60);
    EXPECT_FLOAT_EQ(wrap.step(0), -1);
    EXPECT_FLOAT_EQ(wrap.step(-259), -260);  // at the limit: not yet
    EXPECT_FLOAT_EQ(wrap.step(-260), 60);    // below it: restart
    // A whole cycle from the start position comes back to the right edge.
    float x = 0;
    // 260 steps of 1 go from 0 to -260, and step 261 would pass that limit, so it lands on 60.
    // Whole numbers of this size are exact in float, so comparing with != works; the cap of 1000
    // ends the loop if the wrap fails.
    int steps = 0;
    while (x != 60 && steps < 1000) x = wrap.step(x), ++steps;
    EXPECT_EQ(steps, 261);
}

TEST(GlyphSetLookup, CustomSetsAndCase) {
    const GlyphSet set("\xC3\x84\xC3\x96X");  // Ä Ö X
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(set.indexOf(TextCodec::toUpper(U'\u00E4')), 0);  // ä
    EXPECT_EQ(set.indexOf(TextCodec::toUpper(U'\u00F6')), 1);  // ö
    EXPECT_EQ(set.indexOf(U'x'), -1);                         // lookup itself is exact
    EXPECT_EQ(set.indexOf(TextCodec::toUpper(U'x')), 2);
    EXPECT_EQ(set.indexOf(TextCodec::kInvalid), -1);
    // Other letters of this Latin-1 block have their capitals 0x20 lower, but U+00F7 minus 0x20 is
    // the multiplication sign and U+00FF minus 0x20 is the sharp s, so both need a case of their
    // own.
    EXPECT_EQ(TextCodec::toUpper(U'\u00F7'), U'\u00F7');  // division sign has no capital
    EXPECT_EQ(TextCodec::toUpper(U'\u00FF'), U'\u0178');
}

// Any bytes: every character or malformed byte is exactly one glyph, every
// index is either in the set or the blank, and ASan sees no stray read.
struct BytesCase {
    const char* name;
    std::string bytes;
    int units;  // glyphs plus line breaks
    int unknown;
};

TEST(TextLayoutBytes, AnyByteSequenceLaysOutSafely) {
    // A malformed sequence gives up one byte at a time: E2 followed by "AB" is one blank, then A
    // and B. That literal is split because a hex escape would take A and B as further digits, and
    // the strings with a NUL are given a length because they would otherwise end at it.
    const BytesCase cases[] = {
        {"two-byte character", "\xC3\xA9", 1, 1},
        {"emoji", "\xF0\x9F\x98\x80", 1, 1},
        {"truncated two-byte lead at the end", "A\xC3", 2, 1},
        {"truncated three-byte sequence", "\xE2\x82", 2, 2},
        {"lone continuation bytes", "\x80\xBF", 2, 2},
        {"overlong slash", "\xC0\xAF", 2, 2},
        {"overlong three-byte", "\xE0\x80\xAF", 3, 3},
        {"encoded surrogate", "\xED\xA0\x80", 3, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, 4},
        {"F5..FF never lead", "\xF5\xFE\xFF", 3, 3},
        {"lead then ASCII resyncs", "\xE2" "AB", 3, 1},
        {"embedded NUL", std::string("A\0B", 3), 3, 1},
        {"control characters", "\t\n\r", 3, 3},
        {"UTF-16 BOM bytes", std::string("\xFF\xFE" "A\0", 4), 4, 3},
        {"largest valid character", "\xF4\x8F\xBF\xBF", 1, 1},
        {"at sign inside multi-byte garbage", "\xE2@\x82", 3, 2},
    };
    const GlyphSet set(kDefaultSet);
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two blanks lie outside the set; they must be stored as given and never used to
        // look up a character in it.
        for (const int blankIndex : {kBlank, -3, 1000}) {
            float maxWidth = 0;
            const LayoutResult r =
                TextLayout::rows(c.bytes, set, blankIndex, 1e9f, [](int) { return 1.0f; }, maxWidth);
            int glyphs = 0;
            for (const auto& row : r.rows) {
                for (const FontUO& g : row) {
                    EXPECT_TRUE((g.index >= 0 && g.index < set.size()) || g.index == blankIndex);
                    ++glyphs;
                }
            }
            // Adds 1 for the line break; this holds because no case has more than one @.
            EXPECT_EQ(glyphs + (std::string_view(c.bytes).find('@') != std::string_view::npos ? 1 : 0), c.units);
            EXPECT_EQ(r.unknownCount, c.unknown);
        }
    }
}

}  // namespace
