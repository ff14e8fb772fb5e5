#pragma once
// A decoded picture (8-bit RGBA, rows top to bottom, no padding) and its PNG
// form.
//
// Pictures arrive from the network, so decoding distrusts its input: the
// byte size is checked before anything is parsed, the dimensions from the
// header before any pixel memory is reserved, and a malformed or truncated
// file ends in a log line and no image, never in a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Engine {

struct ImageLimits {
    std::size_t maxFileBytes = 16u << 20;
    std::uint32_t maxWidth = 4096;
    std::uint32_t maxHeight = 4096;
    std::size_t maxPixels = 4096u * 4096u;
};

class Image {
public:
    static constexpr std::size_t kChannels = 4;

    Image() = default;
    // A transparent black picture of the given size.
    Image(std::uint32_t width, std::uint32_t height);
    // Takes pixels of width * height * 4 bytes; an empty image otherwise
    // (with a log line).
    Image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba);

    // The picture in bytes, or nothing (with a log line naming what, one of
    // the limits or the decoder's complaint; `what` names the source).
    static std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {},
                                          std::string_view what = "picture");
    // The PNG file of this picture; nothing (with a log line) when empty.
    std::optional<std::vector<std::uint8_t>> encodePng() const;

    std::uint32_t width() const noexcept { return width_; }
    std::uint32_t height() const noexcept { return height_; }
    bool empty() const noexcept { return pixels_.empty(); }
    std::span<const std::uint8_t> pixels() const noexcept { return pixels_; }
    std::span<std::uint8_t> pixels() noexcept { return pixels_; }

private:
    // What both decoders (libpng's on the desktop, stb's in the browser)
    // check before they decode: the byte size and the PNG signature, then
    // the header's dimensions. Each logs its refusal naming `what`.
    static bool acceptableFile(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string_view what);
    static bool acceptableSize(std::int64_t width, std::int64_t height, const ImageLimits& limits, std::string_view what);

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace Engine
