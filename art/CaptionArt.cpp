/*
 * Renders words as textures: the game title and a table of headings, each drawn on a canvas in
 * pixels and handed out with its size in design units. The name given to caption() picks either
 * logo() or a table row, and drawCaption() measures the row's words first so that the canvas fits
 * them. Lengths are written in design units and multiplied by kPixelScale on their way to the
 * canvas.
 */
#include "art/CaptionArt.hpp"

#include <array>
#include <cmath>

#include "art/BubbleArt.hpp"
#include "art/Palette.hpp"
#include "art/TextArt.hpp"

namespace Art {

namespace {

struct CaptionEntry {
    std::string_view name;
    std::string_view words;
};

// The count has to grow with each new row: spare entries would have empty names, and names() would
// list them.
constexpr std::array<CaptionEntry, 11> kCaptions{{
    {"caption_paused", "PAUSED"},
    {"caption_cleared", "LEVEL CLEARED!"},
    {"caption_failed", "LEVEL FAILED"},
    {"caption_level", "LEVEL"},
    {"caption_score", "SCORE"},
    {"caption_best", "BEST"},
    {"caption_newrecord", "NEW RECORD!"},
    {"caption_howto", "HOW TO PLAY"},
    // The recommendation pop-up: its heading and its two buttons.
    {"caption_recommend", "YOU MAY LIKE"},
    {"caption_view", "VIEW"},
    {"caption_close", "CLOSE"},
}};

constexpr float kCaptionHeight = 44;
constexpr float kCaptionEm = 30;

TextStyle headingStyle(float s) {
    TextStyle t;
    t.fill = Gradient{{0, Palette::kGoldLight}, {0.45f, Palette::kGold}, {1, Palette::kGoldDeep}};
    t.outline = Palette::kInk;
    t.outlineWidth = 2.4f * s;
    t.shadow = withAlpha(Palette::kShadow, 0.6f);
    t.shadowOffset = {0, 2 * s};
    t.shadowBlur = 2 * s;
    t.gloss = withAlpha(Palette::kWhite, 0.3f);
    return t;
}

Texture drawCaption(const CaptionEntry& entry, const GlyphSource& font) {
    const float s = CaptionArt::kPixelScale;
    const float em = kCaptionEm * s, tracking = 1.0f * s;
    const float textW = TextArt::measure(font, entry.words, em, tracking) / s;
    // The 16 units leave 8 on each side for outline and shadow. Rounding up keeps w whole, so the
    // canvas matches the design width exactly: a text 101.3 wide gives 117.3, then 118, then 236
    // pixels.
    const float w = std::ceil(textW + 16);
    Canvas c(static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(kCaptionHeight * s)));
    TextArt::drawCentred(c, font, entry.words, em, {static_cast<float>(c.width()) * 0.5f, static_cast<float>(c.height()) * 0.5f},
                         headingStyle(s), tracking);
    return Texture::fromCanvas(std::string(entry.name), c, w, kCaptionHeight);
}

// "BUBBLES" in big round letters, each in one of the bubble colours, with a
// white inner outline and an ink outer one, and a few bubbles around.
Texture logo(const GlyphSource& font) {
    const float s = CaptionArt::kPixelScale;
    const float w = 420, h = 150;
    Canvas c(static_cast<int>(w * s), static_cast<int>(h * s));
    const std::string_view word = "BUBBLES";
    const float em = 66 * s, tracking = 1.5f * s;
    const float textW = TextArt::measure(font, word, em, tracking);
    const float cap = font.capHeight(em);
    // Centres the capitals at 75 + 6 = 81 design units, pixel row 162 of 300; the baseline lies
    // half a capital height below that.
    const float baseline = (h * 0.5f + 6) * s + cap * 0.5f;
    // Shadow and ink outline of the whole word first, so letters do not
    // cover each other's outlines.
    TextStyle under;
    under.fill = Gradient{Palette::kInk, Palette::kInk};
    under.outline = Palette::kInk;
    under.outlineWidth = 7 * s;
    under.shadow = withAlpha(Palette::kShadow, 0.65f);
    under.shadowOffset = {0, 4 * s};
    under.shadowBlur = 4 * s;
    const float x0 = (w * s - textW) * 0.5f;
    TextArt::drawLine(c, font, word, em, {x0, baseline}, under, tracking);
    // The white rim reaches 7 pixels beyond the letters and the ink under it 14, so a 7 pixel band
    // of ink stays visible around the white.
    TextStyle white;
    white.fill = Gradient{Palette::kWhite, Palette::kWhite};
    white.outline = Palette::kWhite;
    white.outlineWidth = 3.5f * s;
    TextArt::drawLine(c, font, word, em, {x0, baseline}, white, tracking);
    // One palette index for each letter, so this array must change along with the word.
    constexpr std::array<int, 7> kColors{0, 1, 2, 3, 4, 5, 7};
    float x = x0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const Rgba base = Palette::kBubbles[static_cast<std::size_t>(kColors[i])];
        TextStyle letter;
        letter.fill = Gradient{{0, lighten(base, 0.45f)}, {0.5f, base}, {1, darken(base, 0.25f)}};
        letter.gloss = withAlpha(Palette::kWhite, 0.4f);
        const std::string one(1, word[i]);
        // A single letter is drawn without tracking, so it is added here; the coloured letters
        // then land on the white ones drawn as a whole word.
        x = TextArt::drawLine(c, font, one, em, {x, baseline}, letter) + tracking;
    }
    // Bubbles floating around the word.
    struct Ball {
        int color;
        float x, y, size;
    };
    constexpr std::array<Ball, 4> kBalls{{{4, 12, 14, 30}, {6, 372, 8, 36}, {3, 396, 104, 24}, {7, 22, 108, 22}}};
    for (const Ball& b : kBalls) {
        c.draw(BubbleArt::drawBubble(b.color, static_cast<int>(b.size * s)), static_cast<int>(b.x * s), static_cast<int>(b.y * s));
    }
    return Texture::fromCanvas("logo", c, w, h);
}

}  // namespace

std::vector<std::string> CaptionArt::names() {
    std::vector<std::string> out{"logo"};
    for (const CaptionEntry& c : kCaptions) out.emplace_back(c.name);
    return out;
}

// The result points into string literals and stays valid for the whole run. The title is not in
// the table, so "logo" gives an empty view although names() lists it.
std::string_view CaptionArt::words(std::string_view name) {
    for (const CaptionEntry& c : kCaptions) {
        if (c.name == name) return c.words;
    }
    return {};
}

Texture CaptionArt::caption(std::string_view name, const GlyphSource& font) {
    if (name == "logo") return logo(font);
    for (const CaptionEntry& c : kCaptions) {
        if (c.name == name) return drawCaption(c, font);
    }
    return {};
}

}  // namespace Art
