// PNG decoding and encoding in the browser build, where there is no libpng:
// Debian's header-only stb_image and stb_image_write (libstb-dev), with the
// same checks before decoding as the desktop's (Image::acceptableFile and
// acceptableSize, Image.cpp). The size limits are checked from the header
// (stbi_info_from_memory) before any pixel memory is reserved.
#include <string>

#include "core/Log.hpp"
#include "engine/services/Image.hpp"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {
using Tavolin::Core::Utils::Log;

std::optional<Image> Image::decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                      std::string_view what) {
    if (!acceptableFile(bytes, limits, what)) return std::nullopt;
    const std::string name(what);
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
        Log::warning("Image: " + name + " refused: " + stbi_failure_reason());
        return std::nullopt;
    }
    if (!acceptableSize(w, h, limits, what)) return std::nullopt;
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, static_cast<int>(kChannels)), &stbi_image_free);
    if (!pixels) {
        Log::warning("Image: " + name + " refused: " + stbi_failure_reason());
        return std::nullopt;
    }
    const std::size_t n = std::size_t(w) * std::size_t(h) * kChannels;
    return Image(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                 std::vector<std::uint8_t>(pixels.get(), pixels.get() + n));
}

std::optional<std::vector<std::uint8_t>> Image::encodePng() const {
    if (empty()) {
        Log::error("Image: cannot encode an empty picture");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                                 bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &out, static_cast<int>(width_), static_cast<int>(height_),
                                static_cast<int>(kChannels), pixels_.data(), static_cast<int>(width_ * kChannels))) {
        Log::error("Image: PNG encoding failed");
        return std::nullopt;
    }
    return out;
}

}  // namespace Engine
