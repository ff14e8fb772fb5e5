/*
 * Round-trips generated pictures through PNG encoding and decoding, then feeds the decoder input
 * it must refuse and checks both the empty result and the log line. The pixels come from a
 * position-dependent formula, so a misplaced byte shows up in the comparison. Files with extreme
 * dimensions are assembled by hand, with correct lengths and checksums, so that what gets them
 * refused is the size they claim and not a malformed header.
 */
#include "engine/services/Image.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/services/ServiceTestSupport.hpp"

using Engine::Image;
using Engine::ImageLimits;
using ServiceTest::LogCapture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Neighbouring channels and pixels get different bytes, so swapped channels or shifted pixels
// would not compare equal: pixel 0 is 0, 37, 74, 111 and pixel 1 is 159, 196, 233, 14 (270 cut to
// a byte). Widening w first keeps the size product out of 32-bit arithmetic.
Image pattern(std::uint32_t w, std::uint32_t h) {
    Bytes px(std::size_t{w} * h * 4);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>((i * 37 + i / 4 * 11) & 0xff);
    return Image(w, h, std::move(px));
}

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Most significant byte first, the order PNG uses: 20000 (0x4e20) becomes 00 00 4e 20.
void put32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A PNG with a well-formed header chunk for w x h RGBA and a token of pixel
// data: the header is all a decoder sees before it reaches the pixels.
Bytes headerOnlyPng(std::uint32_t w, std::uint32_t h) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&out](const char* type, const Bytes& data) {
        put32(out, static_cast<std::uint32_t>(data.size()));
        // The checksum covers the type and the data but not the length, so its range starts after
        // the length is written.
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        put32(out, crc32(out.data() + start, out.size() - start));
    };
    Bytes ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    // Eight bits per channel, colour type 6 (RGBA), then the compression, filter and interlace
    // methods.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", {0x78, 0x9c, 0x01, 0x00, 0x00, 0xff, 0xff});  // a start of pixel data, never finished
    chunk("IEND", {});
    return out;
}

TEST(Image, EncodeThenDecodeGivesTheSamePixels) {
    for (const auto& [w, h] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 1}, {3, 2}, {37, 5}, {64, 64}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Image original = pattern(w, h);
        const auto png = original.encodePng();
        ASSERT_TRUE(png.has_value());
        const auto decoded = Image::decodePng(*png);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width(), w);
        EXPECT_EQ(decoded->height(), h);
        EXPECT_TRUE(std::equal(decoded->pixels().begin(), decoded->pixels().end(), original.pixels().begin(),
                               original.pixels().end()));
    }
}

TEST(Image, HostileOrBrokenInputIsRefusedWithALogLine) {
    const Bytes good = *pattern(64, 64).encodePng();
    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    Bytes flipped = good;
    // Every byte in this run changes while the file length stays the same, unlike in the truncated
    // case.
    for (std::size_t i = good.size() / 3; i < good.size() / 3 + 16; ++i) flipped[i] ^= 0x5a;
    ImageLimits small;
    small.maxWidth = 32;
    ImageLimits fewBytes;
    fewBytes.maxFileBytes = good.size() - 1;
    ImageLimits fewPixels;
    // Each limit is set so that the good picture breaks just that one; here 4096 pixels meet a
    // limit of 4095.
    fewPixels.maxPixels = 64 * 64 - 1;

    struct Case {
        const char* name;
        Bytes bytes;
        ImageLimits limits;
        const char* logFragment;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}, "not a PNG"},
        {"not a PNG", Bytes(100, 'x'), {}, "not a PNG"},
        {"truncated", truncated, {}, "refused"},
        {"damaged data", flipped, {}, "refused"},
        // Would need gigabytes if the decoder reserved memory for it first.
        {"huge dimensions", headerOnlyPng(20000, 20000), {}, "20000x20000 is over the size limit"},
        {"zero width", headerOnlyPng(0, 10), {}, "refused"},
        {"wider than allowed", good, small, "64x64 is over the size limit"},
        {"more pixels than allowed", good, fewPixels, "64x64 is over the size limit"},
        {"larger file than allowed", good, fewBytes, "over the limit of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(Image::decodePng(c.bytes, c.limits, "icon_7.png").has_value());
        EXPECT_TRUE(log.contains(c.logFragment)) << log.joined();
        EXPECT_TRUE(log.contains("icon_7.png")) << "the log line names the picture";
    }
}

TEST(Image, MismatchedPixelBuffersMakeEmptyPicturesThatDoNotEncode) {
    LogCapture log;
    // A 4x4 RGBA picture needs 64 bytes, so 10 cannot fill it, and the width reads 0 instead of
    // the requested 4.
    const Image bad(4, 4, Bytes(10));
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(bad.width(), 0u);
    EXPECT_TRUE(log.contains("do not make a 4x4 RGBA picture"));
    EXPECT_FALSE(bad.encodePng().has_value());
    EXPECT_FALSE(Image(0, 5).encodePng().has_value());
    const Image blank(2, 3);
    EXPECT_EQ(blank.pixels().size(), 2u * 3 * 4);
    EXPECT_TRUE(blank.encodePng().has_value());
}

}  // namespace
