/*
 * Turns a character into a pixel mask by looking up its polylines in a constant table, parsing
 * their text and filling one round-ended capsule per segment. Measuring and drawing go through the
 * same lookup and the same grid-to-pixel scale, so a glyph's advance always matches what is drawn.
 * Nothing is cached: the stroke text is parsed again on each render, and calls can come in any
 * order.
 */
#include "art/StrokeFont.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Art {

namespace {

// Grid units: x from 0 to the glyph's width, y from 0 (cap line) to 6
// (baseline); the comma reaches below. Polylines are separated by '|',
// points by spaces; one point is a dot.
struct StrokeGlyph {
    char c;
    float width;
    std::string_view strokes;
};

// Letters are stored in upper case only, because find() folds its argument before comparing. No
// point may lie below y 7.2, the comma's tail, since render() sizes its mask to that depth.
constexpr std::array<StrokeGlyph, 46> kGlyphs{{
    {'A', 4, "0,6 2,0 4,6|0.7,4 3.3,4"},
    {'B', 4, "0,6 0,0 2.8,0 3.7,0.9 3.7,2.1 2.8,3 0,3|2.8,3 4,4 4,5 3,6 0,6"},
    {'C', 4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5"},
    {'D', 4, "0,0 0,6 2.4,6 4,4.4 4,1.6 2.4,0 0,0"},
    {'E', 3.6f, "3.6,0 0,0 0,6 3.6,6|0,3 2.8,3"},
    {'F', 3.6f, "3.6,0 0,0 0,6|0,3 2.8,3"},
    {'G', 4, "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.3 2.2,3.3"},
    {'H', 4, "0,0 0,6|4,0 4,6|0,3 4,3"},
    {'I', 2, "1,0 1,6|0,0 2,0|0,6 2,6"},
    {'J', 3.6f, "3.6,0 3.6,5 2.6,6 1,6 0,5"},
    {'K', 4, "0,0 0,6|4,0 0,3.7|1.4,2.7 4,6"},
    {'L', 3.6f, "0,0 0,6 3.6,6"},
    {'M', 5, "0,6 0,0 2.5,3.6 5,0 5,6"},
    {'N', 4, "0,6 0,0 4,6 4,0"},
    {'O', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'P', 4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3"},
    {'Q', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2.6,4.6 4.1,6.1"},
    {'R', 4, "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6"},
    {'S', 4, "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5"},
    {'T', 4, "0,0 4,0|2,0 2,6"},
    {'U', 4, "0,0 0,5 1,6 3,6 4,5 4,0"},
    {'V', 4, "0,0 2,6 4,0"},
    {'W', 5.4f, "0,0 1.3,6 2.7,2 4.1,6 5.4,0"},
    {'X', 4, "0,0 4,6|4,0 0,6"},
    {'Y', 4, "0,0 2,3 4,0|2,3 2,6"},
    {'Z', 4, "0,0 4,0 0,6 4,6"},
    {'0', 4, "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'1', 3, "0.4,1.3 1.8,0 1.8,6|0.4,6 3,6"},
    {'2', 4, "0,1 1,0 3,0 4,1 4,2.2 0,6 4,6"},
    {'3', 4, "0,1 1,0 3,0 4,1 4,2 3,3 1.6,3|3,3 4,4 4,5 3,6 1,6 0,5"},
    {'4', 4, "3,6 3,0 0,4.2 4,4.2"},
    {'5', 4, "4,0 0.3,0 0,3 3,3 4,4 4,5 3,6 0,6"},
    {'6', 4, "3.6,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3"},
    {'7', 4, "0,0 4,0 1.5,6"},
    {'8', 4, "1,0 3,0 4,1 4,2 3,3 1,3 0,2 0,1 1,0|1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3"},
    {'9', 4, "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 0.4,6"},
    {',', 1, "0.7,5.6 0.7,6 0,7.2"},
    {'.', 1, "0.5,5.8"},
    {'!', 1, "0.5,0 0.5,4|0.5,5.8"},
    {'?', 4, "0,1 1,0 3,0 4,1 4,2 2,3.3 2,4.2|2,5.8"},
    {'(', 1.8f, "1.8,0 0.6,1.2 0,3.2 0.6,5.2 1.8,6.4"},
    {')', 1.8f, "0,0 1.2,1.2 1.8,3.2 1.2,5.2 0,6.4"},
    {'-', 2.4f, "0,3.4 2.4,3.4"},
    {'/', 3, "3,0 0,6"},
    {':', 1, "0.5,1.8|0.5,5.8"},
    {'\'', 1, "0.5,0 0.5,1.8"},
}};

// Half the line thickness, so a stroke is 1.1 units wide and sticks out 0.55 beyond its end
// points.
constexpr float kHalfStroke = 0.55f;  // grid units
// Stands in for the width of any character without strokes, not just the space.
constexpr float kSpaceWidth = 1.6f;
// Clear space beyond the stroke's edge on each side; with the half stroke it puts grid x 0 exactly
// one unit right of the pen.
constexpr float kSideBearing = 0.45f;

const StrokeGlyph* find(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const StrokeGlyph& g : kGlyphs) {
        if (g.c == u) return &g;
    }
    return nullptr;
}

// Pixels per grid unit: the six units from cap line to baseline cover 0.72 em, so em 100 gives 12
// pixels. The factor has to stay equal to kCapRatio, or capHeight() no longer fits the drawn
// letters.
float unitOf(float em) { return 0.72f * em / 6.0f; }

// Parses "x,y x,y|x,y" into capsules; positions in grid units.
template <class Emit>
void forEachSegment(std::string_view strokes, Emit emit) {
    Vec2 prev;
    bool havePrev = false;
    std::size_t i = 0;
    while (i < strokes.size()) {
        if (strokes[i] == '|') {
            havePrev = false;
            ++i;
            continue;
        }
        // Only skips the gap; prev survives, so the next point is joined to the last one.
        if (strokes[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = strokes.find_first_of(" |", i);
        const std::string_view token = strokes.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
        const std::size_t comma = token.find(',');
        // strtof needs a terminated string and a view into the table has none at the comma, hence
        // the copies.
        const Vec2 p{std::strtof(std::string(token.substr(0, comma)).c_str(), nullptr),
                     std::strtof(std::string(token.substr(comma + 1)).c_str(), nullptr)};
        // For '!', the point 0.5,0 emits nothing, 0.5,4 emits the bar, '|' breaks the line, and
        // 0.5,5.8 is both first and last, so it becomes the dot.
        const bool lastOfLine = end == std::string_view::npos || strokes[end] == '|';
        if (havePrev) {
            emit(prev, p);
        } else if (lastOfLine) {
            emit(p, p);  // a single point: a dot
        }
        prev = p;
        havePrev = true;
        // Stops on the separator instead of past it, so the top of the loop still sees a '|' and
        // breaks the line.
        i = end == std::string_view::npos ? strokes.size() : end;
    }
}

}  // namespace

bool StrokeFont::has(char c) { return find(c) != nullptr; }

float StrokeFont::advance(char c, float em) const {
    const StrokeGlyph* g = find(c);
    const float width = g != nullptr ? g->width : kSpaceWidth;
    // At em 100, 'A' takes (4 + 2) * 12 = 72 pixels. An outline is not counted, so outlined and
    // plain text are spaced alike.
    return (width + 2.0f * (kHalfStroke + kSideBearing)) * unitOf(em);
}

Glyph StrokeFont::render(char c, float em, float outline) const {
    Glyph out;
    out.advance = advance(c, em);
    const StrokeGlyph* g = find(c);
    // A character without strokes keeps its advance but leaves the mask as constructed, so it
    // still moves the pen.
    if (g == nullptr) return out;
    const float u = unitOf(em);
    // The outline thickens the stroke around the same centre line; a negative one counts as none.
    const float r = kHalfStroke * u + std::max(outline, 0.0f);
    const float originX = (kHalfStroke + kSideBearing) * u;  // pen to grid x 0
    // Mask box around the strokes, in pixels from the pen / the cap line.
    const int left = static_cast<int>(std::floor(originX - r)) - 1;
    const int right = static_cast<int>(std::ceil(originX + g->width * u + r)) + 1;
    const int top = static_cast<int>(std::floor(-r)) - 1;
    // Every glyph gets the comma's depth, so box height depends on em and outline, not on the
    // character.
    const int bottom = static_cast<int>(std::ceil(7.2f * u + r)) + 1;
    out.mask = Mask(right - left, bottom - top);
    const float capLine = 6.0f * u;  // baseline minus cap line
    out.left = left;
    // Rows from the mask's top down to the baseline, which callers subtract from their baseline
    // row.
    out.top = static_cast<int>(std::lround(capLine)) - top;
    // Nudges the strokes by less than a pixel so the baseline falls on a whole row. At em 20 the
    // cap line is 14.4 above it, rounded to 14; with top -3, shiftY is 2.6 and the baseline lands
    // at 2.6 + 14.4 = 17, equal to out.top.
    const float shiftY = static_cast<float>(-top) + (static_cast<float>(std::lround(capLine)) - capLine);
    forEachSegment(g->strokes, [&](Vec2 a, Vec2 b) {
        const Vec2 pa{originX - static_cast<float>(left) + a.x * u, shiftY + a.y * u};
        const Vec2 pb{originX - static_cast<float>(left) + b.x * u, shiftY + b.y * u};
        out.mask.fill(Capsule{pa, pb, r});
    });
    return out;
}

}  // namespace Art
