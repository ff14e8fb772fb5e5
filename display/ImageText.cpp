/*
 * Turns a string into glyph nodes: TextLayout measures the characters through GetFontWidth and
 * returns rows of glyph indexes with widths, and placeGlyph instantiates a template for each index
 * that has one. The moving variant lays out a single row and then shifts its own x on each frame
 * event. ReadPara and the assignment of fontName must come before the layout, because the
 * character set, the scale and the choice of width table depend on them.
 */
#include "display/ImageText.hpp"

#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteRenderer.hpp"

namespace Tavolin::Core::Fonts {

using Events::Event;
using Events::handler;
using Utils::Log;
namespace Para = Display::Para;

namespace {

constexpr std::string_view kOwner = "ImageText";
// A text is a few hundred glyphs at most; past this the input is not text
// meant for the screen, and each glyph would be a node.
constexpr std::size_t kMaxGlyphs = 10000;

// An entry that is not a number becomes 0, which GetFontWidth treats as not listed.
float numberOr(const Value& e) { return e.isNumber() ? e.asFloat() : 0.0f; }

// Keeps a laid-out text within kMaxGlyphs, saying so once.
void capGlyphs(LayoutResult& r) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        // total never exceeds kMaxGlyphs here, so the subtraction cannot wrap. Rows of 6000 and
        // 5000 glyphs become 6000 and 4000; if the rows before already hold 10000, this row is cut
        // to nothing and removed with those after it.
        if (total + r.rows[i].size() > kMaxGlyphs) {
            r.rows[i].resize(kMaxGlyphs - total);
            r.rows.resize(r.rows[i].empty() ? i : i + 1);
            Log::warning("ImageText: text longer than " + std::to_string(kMaxGlyphs) + " glyphs; the rest is dropped");
            return;
        }
        total += r.rows[i].size();
    }
}

}  // namespace

void ImageText::onBind(const Hashtable& fields) {
    DisplayObject::onBind(fields);
    Para::readList(fields, kOwner, "fontList", fontList, Para::textOf);
    Para::readList(fields, kOwner, "font2List", font2List, Para::textOf);
    Para::readList(fields, kOwner, "widthList", widthList, numberOr);
    Para::readList(fields, kOwner, "width2List", width2List, numberOr);
    Para::read(&fields, kOwner, Fonts_FontMode, fontMode);
    Para::read(&fields, kOwner, Fonts_BlankIndex, blankIndex);
}

void ImageText::ReadPara(const Hashtable* P) {
    Para::read(P, kOwner, Fonts_OffX, offX);
    Para::read(P, kOwner, Fonts_OffY, offY);
    Para::read(P, kOwner, Fonts_FontWidth, fontWidth);
    Para::read(P, kOwner, Fonts_RowWidth, rowWidth);
    Para::read(P, kOwner, Fonts_RowHeight, rowHeight);
    Para::read(P, kOwner, Fonts_Align, align);
    Para::read(P, kOwner, Fonts_SortLayer, sortLayer);
    Para::read(P, kOwner, Fonts_SortId, sortId);
    Para::read(P, kOwner, Fonts_Scale, text_scale);
    Para::read(P, kOwner, Fonts_FontMode, fontMode);
    Para::read(P, kOwner, Fonts_BlankIndex, blankIndex);
    Para::read(P, kOwner, Fonts_BlankWidth, blankWidth);
}

float ImageText::GetFontWidth(int index) const {
    // The blank is tested first, so a width listed at blankIndex is ignored. For other indexes,
    // with text_scale 2 and fontWidth 12, a missing or 0 entry measures 24.
    if (index == blankIndex) return blankWidth * text_scale;
    const std::vector<float>* listed = fontName == "font1" ? &widthList : fontName == "font2" ? &width2List : nullptr;
    if (listed && index >= 0 && static_cast<std::size_t>(index) < listed->size()) {
        const float w = (*listed)[static_cast<std::size_t>(index)];
        if (w != 0) return w * text_scale;
    }
    return fontWidth * text_scale;
}

// The pointer refers into the list itself, so it holds only until that list changes.
const std::string* ImageText::GetFontType(int index) const {
    const std::vector<std::string>& list = fontName == "font2" ? font2List : fontList;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    const std::string& name = list[static_cast<std::size_t>(index)];
    return name.empty() ? nullptr : &name;
}

void ImageText::reportUnknown(int count, bool always) const {
    if (!always && !Log::debugSwitch()) return;
    for (int i = 0; i < count; ++i) Log::error(CHAR_NOT_FOUND);
}

bool ImageText::placeGlyph(int index, float cx, float cy) {
    const std::string* type = GetFontType(index);
    if (!type) return false;
    Engine::Node* glyph = node().scene().instantiate(*type, &node());
    if (!glyph) return false;
    // Without a layer name the sort id is not applied either.
    if (!sortLayer.empty()) {
        if (Engine::SpriteRenderer* r = glyph->renderer()) {
            r->setSortingLayerName(sortLayer);
            r->setSortingOrder(sortId);
        }
    }
    if (text_scale != 1) glyph->setLocalScale({text_scale, text_scale, text_scale});
    // Design units become engine units at 100 to 1, with y turned upwards: (50, 12.5) gives (0.5,
    // -0.125).
    glyph->setLocalPosition({cx / 100, -cy / 100, 0});
    ++glyphCount_;
    return true;
}

void ImageText::SetRowFont(int row, const std::vector<FontUO>& Arrs) {
    const float shift = TextLayout::alignShift(align, TextLayout::rowWidthOf(Arrs));
    const float cy = rowHeight * static_cast<float>(row) + offY + rowHeight / 2;
    float x0 = offX;
    for (const FontUO& g : Arrs) {
        // A glyph without a template still advances x0, so it leaves a gap of its own width. Two
        // glyphs 20 wide from offX 0 have their centres at 10 and 30 before the shift.
        placeGlyph(g.index, x0 + g.width / 2 - shift, cy);
        x0 += g.width;
    }
}

void ImageText::Init(std::string_view name, std::string_view content, const Hashtable* P) {
    ReadPara(P);
    fontName = name;
    initX = x();
    initY = y();
    const GlyphSet set(fontMode);
    LayoutResult r = TextLayout::rows(
        content, set, blankIndex, rowWidth, [this](int i) { return GetFontWidth(i); }, maxWidth);
    // Reported before the cap, so unknown characters in the dropped part count too.
    reportUnknown(r.unknownCount, false);
    capGlyphs(r);
    for (std::size_t i = 0; i < r.rows.size(); ++i) SetRowFont(static_cast<int>(i), r.rows[i]);
}

void ImageText::InitWords(std::string_view name, std::string_view content, const Hashtable* P) {
    // The widths depend on the parameters and the font: read them as Init
    // will, then let Init read them again (reading is idempotent).
    ReadPara(P);
    fontName = name;
    const std::string broken = TextLayout::breakBetweenWords(content, GlyphSet(fontMode), blankIndex, rowWidth,
                                                             [this](int i) { return GetFontWidth(i); });
    // Init is not virtual, so this runs the row layout of ImageText, which takes the inserted
    // breaks as row ends.
    Init(name, broken, P);
}

void MoveImageTxt::ReadPara(const Hashtable* P) {
    ImageText::ReadPara(P);
    Para::read(P, "MoveImageTxt", "textshowwidth", TextShowWidth);
}

void MoveImageTxt::Init(std::string_view name, std::string_view content, const Hashtable* P) {
    ReadPara(P);
    fontName = name;
    initX = x();
    initY = y();
    const GlyphSet set(fontMode);
    LayoutResult r =
        TextLayout::line(content, set, blankIndex, [this](int i) { return GetFontWidth(i); }, maxWidth);
    reportUnknown(r.unknownCount, true);
    capGlyphs(r);
    float x0 = offX;
    // capGlyphs never removes the first row, so front() holds if the layout gave one. Here offY is
    // the glyph centre itself, with no half row added, and align is not used.
    for (const FontUO& g : r.rows.front()) {
        placeGlyph(g.index, x0 + g.width / 2, offY);
        x0 += g.width;
    }
    min_x = ScrollWrap::forWindow(TextShowWidth, maxWidth).minX;
    addEventListener(Event::ENTER_FRAME, handler<&MoveImageTxt::ScrollStep>(this));
}

void MoveImageTxt::ScrollStep() { x(ScrollWrap{min_x, TextShowWidth / 2}.step(x())); }

void MoveImageTxt::Dispose() {
    if (display_mc_deleted) return;
    // Events are cleared before the base disposal, so that no later frame event calls ScrollStep
    // on a disposed object.
    clearEvents();
    DisplayObject::Dispose();
}

}  // namespace Tavolin::Core::Fonts
