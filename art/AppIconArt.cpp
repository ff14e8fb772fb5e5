#include "art/AppIconArt.hpp"

#include <algorithm>
#include <cmath>

#include "art/BubbleArt.hpp"
#include "art/Palette.hpp"

namespace Art {

namespace {

// Colour indices of BubbleArt: red, yellow, blue.
constexpr int kRed = 0, kYellow = 2, kBlue = 5;
constexpr int kClusterFrom = 32;

}  // namespace

Canvas AppIconArt::draw(int pixels) {
    const int size = std::max(1, pixels);
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    if (size < kClusterFrom) {
        canvas.draw(BubbleArt::drawBubble(kRed, size), 0, 0);
        return canvas;
    }
    // Two bubbles side by side span the square less a margin; the third
    // rests in the hollow between them, as rows of the field do.
    const float margin = s / 16.0f;
    const int d = static_cast<int>(std::floor((s - 2.0f * margin) / 2.0f));
    const float df = static_cast<float>(d);
    const float rise = df * std::sqrt(3.0f) / 2.0f;
    const float top = (s - (df + rise)) / 2.0f;
    const Vec2 centres[3] = {{s / 2.0f, top + df / 2.0f},
                             {s / 2.0f - df / 2.0f, top + df / 2.0f + rise},
                             {s / 2.0f + df / 2.0f, top + df / 2.0f + rise}};
    const int colours[3] = {kYellow, kRed, kBlue};
    for (const Vec2& c : centres) {
        canvas.shadow(Circle{c, df * 0.46f}, {0.0f, s * 0.025f}, s * 0.03f, withAlpha(Palette::kShadow, 0.7f));
    }
    for (int i = 0; i < 3; ++i) {
        const Canvas bubble = BubbleArt::drawBubble(colours[i], d);
        canvas.draw(bubble, static_cast<int>(std::lround(centres[i].x - df / 2.0f)),
                    static_cast<int>(std::lround(centres[i].y - df / 2.0f)));
    }
    return canvas;
}

Texture AppIconArt::icon(int pixels) {
    const Canvas canvas = draw(pixels);
    const float s = static_cast<float>(canvas.width());
    return Texture::fromCanvas("app_icon", canvas, s, s);
}

}  // namespace Art
