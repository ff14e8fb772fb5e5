/*
 * Decodes UTF-8 one unit at a time and maps characters to their positions in a glyph set. GlyphSet
 * reads its own string with the same decoder that the layout templates use on content, so both
 * sides agree on what one character is.
 */
#include "display/TextLayout.hpp"

namespace Tavolin::Core::Fonts {

namespace TextCodec {

char32_t next(std::string_view text, std::size_t& pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, c = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, c = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, c = lead & 0x07u, min = 0x10000;
    } else {
        ++pos;  // continuation byte without a lead, C0/C1, F5..FF
        return kInvalid;
    }
    // The lead byte counts too: a three-byte form needs at least 3 bytes left, so 2 left is
    // already too short.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) {
        ++pos;  // truncated at the end of the text
        return kInvalid;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(pos + static_cast<std::size_t>(k));
        if ((b & 0xC0u) != 0x80u) {
            ++pos;  // the following byte starts something else: read it afresh
            return kInvalid;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 x 64 + 41 = 0xE9.
        c = (c << 6) | (b & 0x3Fu);
    }
    // The minimum catches overlong forms: E0 81 81 decodes to 0x41, below the 0x800 that three
    // bytes must reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return c;
}

char32_t toUpper(char32_t c) noexcept {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Latin-1: à..þ except the division sign map down by 32; ÿ to Ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    return c;
}

}  // namespace TextCodec

GlyphSet::GlyphSet(std::string_view characters) {
    ascii_.fill(-1);
    std::size_t pos = 0;
    int index = 0;
    while (pos < characters.size()) {
        const char32_t c = TextCodec::next(characters, pos);
        if (c < 128) {
            if (ascii_[c] < 0 && index <= INT16_MAX) ascii_[c] = static_cast<std::int16_t>(index);
        } else if (c != TextCodec::kInvalid && indexOf(c) < 0) {
            others_.emplace_back(c, index);
        }
        // Repeated and malformed units use up a position too, so indices match the string: "ABA"
        // has size 3, with A at 0 and B at 1.
        ++index;
    }
    size_ = index;
}

int GlyphSet::indexOf(char32_t c) const noexcept {
    if (c < 128) return ascii_[c];
    // Malformed units are never stored, so they end up as the blank glyph.
    if (c == TextCodec::kInvalid) return -1;
    for (const auto& [ch, i] : others_) {
        if (ch == c) return i;
    }
    return -1;
}

float TextLayout::rowWidthOf(const std::vector<FontUO>& row) noexcept {
    float w = 0;
    for (const FontUO& g : row) w += g.width;
    return w;
}

float TextLayout::alignShift(int align, float rowWidth) noexcept {
    if (align == 2) return rowWidth / 2;
    if (align == 3) return rowWidth;
    return 0;
}

}  // namespace Tavolin::Core::Fonts
