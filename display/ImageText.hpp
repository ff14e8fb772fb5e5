#pragma once
// Bitmap text: each character is a copy of a glyph template placed as a
// child node of the text's node. ImageText lays out rows (wrapping by glyph
// at rowWidth, "@" as a line break) aligned left, centred or right on offX;
// MoveImageTxt lays out one row and scrolls it leftwards through a window,
// wrapping around.
//
// Glyph templates are template names in the scene's template library:
// fontList for every font except "font2", font2List for "font2", indexed
// like fontMode. widthList / width2List hold the widths of "font1" / "font2"
// (0: use fontWidth). Any input is safe: a character outside fontMode (any
// byte sequence included, see TextLayout) is the blank; an index with no
// template or no listed width is drawn as nothing or measured with
// fontWidth, never read outside a table.
//
// Glyph positions are relative to the text's node: a row's glyph centre at
// design (offX + x + w / 2 - shift, rowHeight * row + offY + rowHeight / 2),
// y down, converted as inside any container. Moving the text later moves
// its glyphs. Calling Init again adds a second set of glyphs.
//
// Template fields: "fontList", "font2List" (lists of template names),
// "widthList", "width2List" (lists of numbers), and optionally "fontMode"
// and "blankIndex": the character set the template's glyphs are drawn for
// (a text's "fontMode" and "blankIndex" parameters still override them).
#include <string>
#include <string_view>
#include <vector>

#include "core/Hashtable.hpp"
#include "display/DisplayObject.hpp"
#include "display/TextLayout.hpp"

namespace Tavolin::Core::Fonts {

class ImageText : public Display::DisplayObject {
public:
    static constexpr std::string_view Fonts_OffX = "offX";
    static constexpr std::string_view Fonts_OffY = "offY";
    static constexpr std::string_view Fonts_FontWidth = "fontWidth";
    static constexpr std::string_view Fonts_RowWidth = "rowWidth";
    static constexpr std::string_view Fonts_RowHeight = "rowHeight";
    static constexpr std::string_view Fonts_Align = "align";
    static constexpr std::string_view Fonts_SortLayer = "sortLayer";
    static constexpr std::string_view Fonts_SortId = "sortId";
    static constexpr std::string_view Fonts_Scale = "scale";
    static constexpr std::string_view Fonts_FontMode = "fontMode";
    static constexpr std::string_view Fonts_BlankIndex = "blankIndex";
    static constexpr std::string_view Fonts_BlankWidth = "blankWidth";
    static constexpr int alignLeft = 1;
    static constexpr int alignCenter = 2;
    static constexpr int alignRight = 3;
    static constexpr std::string_view CHAR_NOT_FOUND = "ERROR========== CHAR NO FIND!!!";

    explicit ImageText(Engine::Node& node) : DisplayObject(node) {}

    void Init(std::string_view fontName, std::string_view content, const Hashtable* Para = nullptr);
    // Init with line breaks put between words first (for these parameters
    // and this font's widths, TextLayout::breakBetweenWords): no row ends
    // inside a word that fits on a row. The layout rule itself is Init's.
    void InitWords(std::string_view fontName, std::string_view content, const Hashtable* Para = nullptr);

    float GetFontWidth(int index) const;
    // The glyph template's name, or null when the index has none.
    const std::string* GetFontType(int index) const;
    void SetRowFont(int row, const std::vector<FontUO>& Arrs);

    float FontWidth() const { return maxWidth; }
    void FontWidth(float w) { maxWidth = w; }
    // Glyph nodes made so far, in layout order.
    int glyphCount() const { return glyphCount_; }

    void Dispose() { DisplayObject::Dispose(); }

    std::vector<std::string> fontList;
    std::vector<float> widthList;
    std::vector<std::string> font2List;
    std::vector<float> width2List;
    std::string fontName;
    float initX = 0;
    float initY = 0;
    std::string fontMode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.!? ";
    int blankIndex = 40;
    float rowWidth = 500;
    float offX = 0;
    float offY = 0;
    std::string sortLayer;
    int sortId = 0;
    int align = alignCenter;
    float text_scale = 1;
    float fontWidth = 0;
    float blankWidth = 10;
    float rowHeight = 25;

protected:
    void onBind(const Hashtable& fields) override;
    virtual void ReadPara(const Hashtable* Para);
    // Makes one glyph node at design centre (cx, cy) relative to the text;
    // false when the index has no template.
    bool placeGlyph(int index, float cx, float cy);
    void reportUnknown(int count, bool always) const;

    float maxWidth = 0;
    int glyphCount_ = 0;
};

class MoveImageTxt : public ImageText {
public:
    explicit MoveImageTxt(Engine::Node& node) : ImageText(node) {}

    // One row, every character a glyph ("@" included, as unknown); starts
    // scrolling. Para also reads "textshowwidth".
    void Init(std::string_view fontName, std::string_view content, const Hashtable* Para = nullptr);
    // Init with line breaks put between words first (for these parameters
    // and this font's widths, TextLayout::breakBetweenWords): no row ends
    // inside a word that fits on a row. The layout rule itself is Init's.
    void InitWords(std::string_view fontName, std::string_view content, const Hashtable* Para = nullptr);
    void ScrollStep();

    void Dispose();

    float TextShowWidth = 100;
    float min_x = 0;

protected:
    void ReadPara(const Hashtable* Para) override;
    void disposeOnEndOfLife() override { MoveImageTxt::Dispose(); }
};

}  // namespace Tavolin::Core::Fonts
