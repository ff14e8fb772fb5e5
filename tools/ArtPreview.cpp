/*
 * Renders the art library to disk so that its pictures and sounds can be checked outside the game.
 * writeAll drives the run: it asks the library for each item by name, times that call and passes
 * the result to writePng or writeWav. The composed pictures are built on a Canvas; for the mock
 * pages, Sprites turns textures into canvases on first use and places single frames in design
 * units. Later draws cover earlier ones, so the order of calls in a mock page is its layering.
 */
#include "tools/ArtPreview.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "art/GlyphFont.hpp"
#include "art/Palette.hpp"
#include "art/TextArt.hpp"
#include "engine/services/Image.hpp"

namespace ArtPreview {

using namespace Art;

bool writePng(const std::string& path, const Texture& texture) {
    const Engine::Image image(static_cast<std::uint32_t>(texture.width), static_cast<std::uint32_t>(texture.height), texture.pixels);
    const auto png = image.encodePng();
    if (!png) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // A failed open sets the stream's fail state and turns the write into a no-op, so this one
    // test covers both.
    return static_cast<bool>(out);
}

namespace {

// Sends the low byte first whatever the host's byte order, as WAV needs: 0x1234 goes out as 34 12.
// put32 keeps that order by sending the low half first.
void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

bool writeWav(const std::string& path, const Sound& sound) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header. The WAVE tag (4), the format chunk (24) and
    // the data chunk's header (8) make the 36, so 1000 samples give 2036.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, Sound::kChannels);
    put32(out, Sound::kSampleRate);
    // Bytes per second, then bytes per frame across the channels. Both count two bytes per sample
    // and must change together with the 16 bits written after them.
    put32(out, Sound::kSampleRate * Sound::kChannels * 2);
    put16(out, Sound::kChannels * 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    // The cast keeps the bit pattern, so -2 becomes 0xfffe and is stored as fe ff.
    for (std::int16_t s : sound.samples) put16(out, static_cast<std::uint16_t>(s));
    return static_cast<bool>(out);
}

Canvas toCanvas(const Texture& t) {
    Canvas c(t.width, t.height);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            const Texture::Pixel p = t.at(x, y);
            // Channel bytes become floats from 0 to 1: 255 gives 1.0 and 51 gives 0.2.
            c.blend(x, y, Rgba{p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f}, 1.0f);
        }
    }
    return c;
}

namespace {

// Draws frame `frame` (0-based) of a texture with its centre at (x, y)
// design units, at its design size times `size`, turned by `degrees`.
void place(Canvas& page, const Canvas& src, const Texture& t, int frame, float x, float y, float scale, float size = 1,
           float degrees = 0) {
    // The index is not checked here, so callers must pass a frame that the texture has.
    const FrameRect& f = t.frames[static_cast<std::size_t>(frame)];
    // Output pixels per source pixel: a frame 80 pixels wide with a design width of 40, at scale 2
    // and size 1, gives 2 * 40 / 80 = 1. Only the width enters, so the frame keeps its
    // proportions.
    const float pxPerSrc = scale * t.designWidth / static_cast<float>(f.width) * size;
    page.drawTransformed(src, f.x, f.y, f.width, f.height, {x * scale, y * scale}, pxPerSrc,
                         degrees * std::numbers::pi_v<float> / 180.0f);
}

// Keeps the converted canvases while one page is composed, so a picture drawn many times is
// converted only once. It holds a reference to the library and must not outlive it.
struct Sprites {
    ArtLibrary& library;
    std::map<std::string, Canvas> canvases;
    const Canvas& canvas(const std::string& name) {
        auto it = canvases.find(name);
        // Adding to a std::map does not move its other entries, so references returned earlier
        // stay valid.
        if (it == canvases.end()) it = canvases.emplace(name, toCanvas(library.texture(name))).first;
        return it->second;
    }
    void draw(Canvas& page, const std::string& name, float x, float y, float scale, float size = 1, float degrees = 0, int frame = 0) {
        place(page, canvas(name), library.texture(name), frame, x, y, scale, size, degrees);
    }
    // Bitmap text as the game lays it out: glyph centres at x + w / 2.
    void text(Canvas& page, const std::string& font, std::string_view words, float cx, float cy, float scale, float size = 1) {
        const Texture& t = library.texture(font);
        // The first pass sums the widths, because the left edge depends on the whole line. Glyphs
        // 10 and 20 wide centred on 240 start at 225 and have their centres at 230 and 245.
        float width = 0;
        for (char c : words) {
            // Lower-case letters use the upper-case glyphs. The cast to unsigned char is needed
            // because toupper is undefined for negative values other than EOF.
            const auto i = GlyphFont::kCharacters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            width += t.glyphWidths[i == std::string_view::npos ? 40 : i] * size;
        }
        float x = cx - width * 0.5f;
        for (char c : words) {
            auto i = GlyphFont::kCharacters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            // This must be the same fallback index as in the measuring pass, or the line would be
            // off centre.
            if (i == std::string_view::npos) i = 40;
            const float w = t.glyphWidths[i] * size;
            draw(page, font, x + w * 0.5f, cy, scale, size, 0, static_cast<int>(i));
            x += w;
        }
    }
    // A number in picture digits, places `spacing` apart, centred.
    void number(Canvas& page, const std::string& set, int value, float cx, float cy, float spacing, float scale, float size = 1) {
        // The value must be zero or more, since each character is turned into a frame number by
        // subtracting '0' and a minus sign is no digit.
        const std::string digits = std::to_string(value);
        // Five digits 21 apart around 240 start at 240 - 21 * 4 / 2 = 198 and end at 282; a single
        // digit lands on cx itself.
        const float x0 = cx - spacing * static_cast<float>(digits.size() - 1) * 0.5f;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            draw(page, set, x0 + spacing * static_cast<float>(i), cy, scale, size, 0, digits[i] - '0');
        }
    }
};

}  // namespace

Canvas contactSheet(ArtLibrary& library) {
    const auto& names = ArtLibrary::textureNames();
    constexpr int kCell = 240, kLabel = 28, kColumns = 8;
    // Rounds up so that a partly filled last row still gets space: 9 names give (9 + 7) / 8 = 2
    // rows.
    const int rows = static_cast<int>((names.size() + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCell, rows * (kCell + kLabel));
    // A checkerboard in the backdrop's colours shows transparency.
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            const bool dark = ((x / 12) + (y / 12)) % 2 == 0;
            sheet.blend(x, y, dark ? rgb(0x1d1a52) : rgb(0x2a2568), 1.0f);
        }
    }
    TextStyle label;
    // Equal end colours make the gradient a flat fill.
    label.fill = Gradient{Palette::kWhite, Palette::kWhite};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Texture& t = library.texture(names[i]);
        const Canvas c = toCanvas(t);
        const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
        // Shrinks large textures to 224 pixels on their longer side but never enlarges small ones:
        // 448 pixels wide gives 0.5, 100 stays at 1.
        const float fit = std::min(1.0f, static_cast<float>(kCell - 16) / static_cast<float>(std::max(t.width, t.height)));
        // The whole texture is drawn with all its frames, centred in the square part of the cell.
        // Index 9 is column 1, row 1, so its centre is (360, 388).
        sheet.drawTransformed(c, 0, 0, t.width, t.height,
                              {static_cast<float>(col * kCell + kCell / 2), static_cast<float>(row * (kCell + kLabel) + kCell / 2)}, fit);
        const std::string caption = names[i] + " " + std::to_string(t.width) + "x" + std::to_string(t.height);
        TextArt::drawCentred(sheet, library.glyphs(), caption, 15,
                             {static_cast<float>(col * kCell + kCell / 2), static_cast<float>(row * (kCell + kLabel) + kCell + kLabel / 2 - 4)},
                             label);
    }
    return sheet;
}

namespace {

// An empty page with the backdrop.
Canvas blankPage(Sprites& sp, float s) {
    // The page measures 480 by 800 design units, so s = 2 gives 960 by 1600 pixels.
    Canvas page(static_cast<int>(480 * s), static_cast<int>(800 * s));
    sp.draw(page, "background", 240, 400, s);
    return page;
}

}  // namespace

Canvas mockGame(ArtLibrary& library, float s) {
    Sprites sp{library, {}};
    Canvas page = blankPage(sp, s);
    sp.draw(page, "field_frame", 240, 315, s);
    // A field of bubbles in hexagonal rows, as the rules place them.
    const float d = 0.08398f * 468.0f, step = d * 1.1f;
    // Each digit picks the picture color_1 to color_8 and a space leaves a gap.
    const char* rows[] = {"1234567812", "3456781234", "5671234567", "1288334455", "66 7 81 2", "4  56   3"};
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 10; ++c) {
            const char k = rows[r][c];
            // The last two rows hold only nine characters, so the terminator must not be taken for
            // a colour.
            if (k == '\0') break;
            if (k == ' ') continue;
            // Odd rows shift right by half a step: the first bubble of row 0 sits at about x =
            // 34.6, that of row 1 at about 56.3.
            const float x = 6 + 468 * 0.015f + step * (static_cast<float>(c) + 0.5f + (r % 2 ? 0.5f : 0.0f));
            // 0.866 is about half the square root of 3, the height of an equilateral triangle of
            // side 1, so touching rows keep the same centre distance as neighbours within a row.
            const float y = 8 + step * 0.5f + static_cast<float>(r) * step * 0.866f + 2;
            sp.draw(page, "color_" + std::string(1, k), x, y, s, d / 40.0f);
        }
    }
    // A shot in flight, a burst pop-up and empty slots.
    sp.draw(page, "color_5", 300, 420, s, d / 40.0f);
    sp.draw(page, "empty", 120, 300, s, d / 40.0f);
    sp.number(page, "PopNum", 40, 200, 250, 15, s);
    sp.draw(page, "bottom_frame", 240, 712, s);
    sp.draw(page, "launcher", 240, 656, s, 1, 18);
    sp.draw(page, "color_3", 240, 656, s, d / 40.0f);
    sp.draw(page, "color_6", 298, 656, s, 0.77f * d / 40.0f);
    const float markers[] = {183, 145, 107, 68, 29};
    // The first three markers are filled and slightly smaller, the other two are empty slots at
    // full bubble size. The positions run from right to left.
    for (int i = 0; i < 5; ++i) sp.draw(page, i < 3 ? "color_1" : "empty", markers[i], 656, s, d / 40.0f * (i < 3 ? 0.9f : 1.0f));
    sp.draw(page, "frame_score", 240, 740, s);
    sp.number(page, "ScoreNum", 12580, 240, 740, 21, s, 0.85f);
    sp.draw(page, "frame_level", 80, 740, s);
    sp.number(page, "ScoreNum", 7, 80, 740, 21, s, 0.85f);
    sp.draw(page, "button_pause", 390, 740, s, 0.8f);
    sp.draw(page, "button_sound", 445, 740, s, 0.8f, 0, 1);
    sp.draw(page, "icon_sound_off", 445, 740, s, 0.8f);
    // A toast and the level banner.
    sp.draw(page, "tip_left", 240 - 90 - 12.5f, 560, s);
    // Eighteen pieces 10 units apart have centres from 155 to 325 and so cover 150 to 330, which
    // is 90 on either side of 240. The end pieces are centred 12.5 beyond those edges.
    for (int i = 0; i < 18; ++i) sp.draw(page, "tip_center", 240 - 85 + 10 * static_cast<float>(i), 560, s);
    sp.draw(page, "tip_right", 240 + 90 + 12.5f, 560, s);
    sp.text(page, "font1", "Nice shot!", 240, 560, s);
    return page;
}

Canvas mockMenu(ArtLibrary& library, float s) {
    Sprites sp{library, {}};
    Canvas page = blankPage(sp, s);
    sp.draw(page, "logo", 240, 150, s);
    const char* labels[] = {"Play", "High score", "Help"};
    const char* buttons[] = {"button_wide_green", "button_wide_blue", "button_wide_orange"};
    for (int i = 0; i < 3; ++i) {
        const float y = 320 + 95 * static_cast<float>(i);
        // The middle button shows frame 2 and the others frame 0, so one page displays more than
        // one frame of the wide buttons.
        sp.draw(page, buttons[i], 240, y, s, 1, 0, i == 1 ? 2 : 0);
        sp.text(page, "font1", labels[i], 240, y, s, 1.15f);
    }
    sp.draw(page, "bottom_bar", 240, 712, s);
    sp.draw(page, "bottom_icon", 240, 690, s);
    sp.draw(page, "button_sound", 420, 660, s, 0.9f);
    sp.draw(page, "button_highscore", 60, 660, s, 0.9f, 0, 1);
    // A window over the page: level cleared.
    sp.draw(page, "panel_window", 240, 420, s);
    sp.draw(page, "caption_cleared", 240, 313, s);
    sp.draw(page, "caption_score", 240, 370, s, 0.8f);
    sp.number(page, "LevelNum", 2340, 240, 420, 36, s, 0.85f);
    sp.draw(page, "button_green", 148, 510, s, 0.92f);
    sp.text(page, "font2", "Next level", 148, 510, s, 0.8f);
    sp.draw(page, "button_blue", 332, 510, s, 0.92f);
    sp.text(page, "font2", "Leaderboard", 332, 510, s, 0.72f);
    return page;
}

bool writeAll(ArtLibrary& library, const std::string& dir) {
    bool ok = true;
    using Clock = std::chrono::steady_clock;
    std::size_t pixels = 0;
    for (const std::string& name : ArtLibrary::textureNames()) {
        const auto t0 = Clock::now();
        const Texture& t = library.texture(name);
        // The time covers only the library call, not the PNG encoding or the disk.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        pixels += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
        const std::string path = dir + "/" + name + ".png";
        // The write is done before its result is combined with ok; inside the && it would be
        // skipped after the first failure.
        const bool written = writePng(path, t);
        ok = ok && written;
        std::printf("%-22s %4dx%-4d %2dx%d frames  %6.1fx%-6.1f units  %6.2f ms  %s\n", name.c_str(), t.width, t.height, t.columns,
                    t.rows, t.designWidth, t.designHeight, ms, written ? path.c_str() : "NOT WRITTEN");
    }
    // Four bytes per pixel: 1048576 pixels print as 4.0 MiB.
    std::printf("textures: %zu, %zu pixels (%.1f MiB as RGBA8)\n", ArtLibrary::textureNames().size(), pixels,
                static_cast<double>(pixels) * 4.0 / 1048576.0);
    // Captures by reference, so a composed picture that cannot be written also clears ok while the
    // remaining files are still attempted.
    const auto composed = [&](const std::string& file, const Canvas& c) {
        const bool written = writePng(dir + "/" + file, Texture::fromCanvas(file, c, 1, 1));
        ok = ok && written;
        std::printf("%s/%s %s\n", dir.c_str(), file.c_str(), written ? "" : "NOT WRITTEN");
    };
    composed("contact-sheet.png", contactSheet(library));
    composed("mock-game.png", mockGame(library, 1));
    composed("mock-game-2x.png", mockGame(library, 2));
    composed("mock-menu.png", mockMenu(library, 1));
    for (const std::string& name : ArtLibrary::soundNames()) {
        const auto t0 = Clock::now();
        const Sound& sound = library.sound(name);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const std::string path = dir + "/" + name + ".wav";
        const bool written = writeWav(path, sound);
        ok = ok && written;
        std::printf("%-16s %6.3f s  %6.2f ms  %s\n", name.c_str(), static_cast<double>(sound.seconds()), ms, written ? path.c_str() : "NOT WRITTEN");
    }
    return ok;
}

}  // namespace ArtPreview
