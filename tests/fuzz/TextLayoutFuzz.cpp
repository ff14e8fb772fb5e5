// libFuzzer target: any bytes through the bitmap-text layout, with the
// glyph set, blank index and row width taken from the input too. Every
// glyph must be in the set or the blank; the sanitizers catch stray reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "display/TextLayout.hpp"

using namespace Tavolin::Core::Fonts;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int blankIndex = static_cast<std::int8_t>(data[0]);
    const float rowWidth = static_cast<float>(data[1]);
    const std::size_t setLength = data[2] % 64;
    const std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string_view characters = rest.substr(0, setLength);
    const std::string_view content = rest.substr(characters.size());
    const GlyphSet set(characters);
    float maxWidth = 0;
    const auto check = [&](const LayoutResult& r) {
        for (const auto& row : r.rows) {
            for (const FontUO& g : row) {
                if (g.index != blankIndex && (g.index < 0 || g.index >= set.size())) std::abort();
            }
        }
    };
    check(TextLayout::rows(content, set, blankIndex, rowWidth, [](int i) { return 1.0f + static_cast<float>(i & 3); },
                           maxWidth));
    check(TextLayout::line(content, set, blankIndex, [](int) { return 2.0f; }, maxWidth));
    return 0;
}
