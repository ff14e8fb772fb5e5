/*
 * Turns PNG bytes into RGBA pictures and back, with each failure ending in an empty result and a
 * log line. Decoding runs from cheap to costly: acceptableFile() looks at the byte count and
 * signature, libpng reads the header, acceptableSize() judges the dimensions, and only then is the
 * pixel buffer reserved and filled. The finished buffer is moved into an Image, whose constructor
 * checks its length once more. Encoding goes the other way and gives libpng the stored pixels
 * directly.
 */
#include "engine/services/Image.hpp"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>

#include "core/Log.hpp"

namespace Engine {
using Tavolin::Core::Utils::Log;

#ifndef __EMSCRIPTEN__
namespace {

// libpng's simplified interface reports errors through the png_image record
// instead of longjmp, so no jump ever crosses C++ frames; this keeps the
// record's internal state freed on every path.
class PngImage {
public:
    PngImage() {
        // Zeroing leaves the record with no internal state, so the destructor may run even if
        // libpng never started on it. The version must be set as well, since libpng refuses a
        // record without the expected one.
        std::memset(&image_, 0, sizeof image_);
        image_.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image_); }
    // A copy would share libpng's internal pointer, and both destructors would free it.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* get() noexcept { return &image_; }
    png_image* operator->() noexcept { return &image_; }
    std::string message() const { return image_.message[0] ? image_.message : "unknown libpng error"; }

private:
    png_image image_;
};

}  // namespace
#endif

Image::Image(std::uint32_t width, std::uint32_t height) {
    // Dividing avoids the overflow that multiplying could cause. With a 32-bit size_t and width
    // 65536 the quotient is 16383, so height 16384, which needs 2^32 bytes, is refused. The zero
    // tests come first to protect the division; a refused size leaves a 0x0 image, without a log
    // line.
    if (width == 0 || height == 0 || std::size_t{height} > SIZE_MAX / kChannels / width) return;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t{width} * height * kChannels, 0);
}

Image::Image(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> rgba) {
    if (width == 0 || height == 0 || rgba.size() != std::size_t{width} * height * kChannels) {
        Log::error("Image: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) + "x" +
                   std::to_string(height) + " RGBA picture");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
}

bool Image::acceptableFile(std::span<const std::uint8_t> bytes, const ImageLimits& limits, std::string_view what) {
    if (bytes.size() > limits.maxFileBytes) {
        Log::warning("Image: " + std::string(what) + " refused: " + std::to_string(bytes.size()) +
                     " bytes is over the limit of " + std::to_string(limits.maxFileBytes));
        return false;
    }
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length test must come first, or memcmp would read past the end of a short buffer.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        Log::warning("Image: " + std::string(what) + " refused: not a PNG file");
        return false;
    }
    return true;
}

bool Image::acceptableSize(std::int64_t width, std::int64_t height, const ImageLimits& limits, std::string_view what) {
    // Once both sides are known to be positive and within 32-bit limits, their product cannot
    // overflow 64 bits. Limits are inclusive: by default 4096x4096 passes, while 4097x1 fails on
    // width.
    if (width <= 0 || height <= 0 || width > std::int64_t{limits.maxWidth} || height > std::int64_t{limits.maxHeight} ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > limits.maxPixels) {
        Log::warning("Image: " + std::string(what) + " refused: " + std::to_string(width) + "x" + std::to_string(height) +
                     " is over the size limit");
        return false;
    }
    return true;
}

// The browser build decodes with stb_image instead (web/WebImage.cpp).
#ifndef __EMSCRIPTEN__
std::optional<Image> Image::decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                      std::string_view what) {
    if (!acceptableFile(bytes, limits, what)) return std::nullopt;
    const std::string name(what);
    PngImage png;
    // Reads only the signature and the header chunk: no pixel data yet.
    if (!png_image_begin_read_from_memory(png.get(), bytes.data(), bytes.size())) {
        Log::warning("Image: " + name + " refused: " + png.message());
        return std::nullopt;
    }
    const std::uint32_t w = png->width;
    const std::uint32_t h = png->height;
    if (!acceptableSize(w, h, limits, what)) return std::nullopt;
    // Set before PNG_IMAGE_SIZE, which depends on the format: a 2x3 picture now needs 24 bytes.
    // libpng converts other colour types to this layout while reading.
    png->format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(*png.get()));
    if (pixels.size() != std::size_t{w} * h * kChannels) {
        Log::error("Image: " + name + ": unexpected decoded size");
        return std::nullopt;
    }
    // A row stride of 0 means tightly packed rows, top first. No background is needed because
    // alpha is kept.
    if (!png_image_finish_read(png.get(), nullptr, pixels.data(), 0, nullptr)) {
        Log::warning("Image: " + name + " refused: " + png.message());
        return std::nullopt;
    }
    return Image(w, h, std::move(pixels));
}

std::optional<std::vector<std::uint8_t>> Image::encodePng() const {
    if (empty()) {
        Log::error("Image: cannot encode an empty picture");
        return std::nullopt;
    }
    PngImage png;
    png->width = width_;
    png->height = height_;
    png->format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // First pass measures, second writes: the simplified writer has no
    // growing buffer of its own.
    if (!png_image_write_to_memory(png.get(), nullptr, &size, 0, pixels_.data(), 0, nullptr)) {
        Log::error("Image: PNG encoding failed: " + png.message());
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(size);
    // On entry size is the buffer's capacity, on return the number of bytes written.
    if (!png_image_write_to_memory(png.get(), out.data(), &size, 0, pixels_.data(), 0, nullptr)) {
        Log::error("Image: PNG encoding failed: " + png.message());
        return std::nullopt;
    }
    out.resize(size);
    return out;
}
#endif

}  // namespace Engine
