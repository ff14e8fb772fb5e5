// libFuzzer target: any bytes as a downloaded picture, under the limits a
// promotion picture has. A picture that decodes must encode, and its PNG
// must decode to the same pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/Log.hpp"
#include "engine/services/Image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tavolin::Core::Utils::ScopedLogSink quiet([](Tavolin::Core::Utils::LogLevel, std::string_view) {});
    static constexpr Engine::ImageLimits kLimits{.maxFileBytes = 2u << 20, .maxWidth = 512, .maxHeight = 512,
                                                 .maxPixels = 512u * 512u};
    const auto picture = Engine::Image::decodePng(std::span(data, size), kLimits, "fuzz input");
    if (!picture) return 0;
    if (picture->empty() || picture->width() > kLimits.maxWidth || picture->height() > kLimits.maxHeight) std::abort();
    const auto png = picture->encodePng();
    if (!png) std::abort();
    const auto again = Engine::Image::decodePng(*png, kLimits, "re-encoded");
    if (!again || again->width() != picture->width() || again->height() != picture->height()) std::abort();
    const auto a = picture->pixels();
    const auto b = again->pixels();
    if (a.size() != b.size() || !std::equal(a.begin(), a.end(), b.begin())) std::abort();
    return 0;
}
