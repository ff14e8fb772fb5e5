// Bitmap text on display objects: glyph nodes, rows, alignment, widths per
// font, scrolling, and any input (the nasty byte table) without a stray read.
#include "display/ImageText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestScene.hpp"
#include "display/Sprite.hpp"

namespace {

using namespace Tavolin::Core::Fonts;
using Tavolin::Core::Display::Sprite;
using WidgetTest::LogLines;
using WidgetTest::TestScene;

// Indices 0 to 40. The letters start at 0, and 40 is the blank, which also stands in for unknown
// characters.
constexpr int kGlyphs = 41;

// A scene with one template per glyph and a sprite to hold the texts. text() gives a text its
// templates and widths, the test then calls Init, and the glyph nodes are read back to see which
// templates were copied and where they went.
struct TextScene {
    TestScene t;
    Engine::Node& holderNode = t.node("holder");
    Sprite& holder = holderNode.addBehaviour<Sprite>();

    TextScene() {
        // Glyph templates "g0".."g40"; the node name tells which was copied.
        for (int i = 0; i < kGlyphs; ++i) {
            Engine::TemplateNode g;
            // The template is filed as "g12" but its node is called "glyph12". The copied node
            // keeps the latter name, and indexOf reads the number from it.
            g.name = "glyph" + std::to_string(i);
            // Gives the copies something to draw, and with it the renderer on which layer and
            // order are checked.
            g.sprite.emplace();
            t.scene.templates().add("g" + std::to_string(i), g);
        }
    }
    template <class T = ImageText>
    T& text(float width = 10) {
        Engine::Node& n = t.node("text");
        T& text = n.addBehaviour<T>();
        holder.addChild(&text, true);
        // Templates and widths have to be there before Init, which lays the text out at once. They
        // are filled in for "font1" only, so "font2" has no templates unless a test adds some.
        for (int i = 0; i < kGlyphs; ++i) text.fontList.push_back("g" + std::to_string(i));
        text.widthList.assign(kGlyphs, width);
        return text;
    }
    // The glyph nodes are the text's children, in the order of the characters.
    static std::vector<Engine::Node*> glyphs(const ImageText& text) { return text.node().children(); }
    // Skips the five letters of "glyph", so "glyph12" gives 12.
    static int indexOf(const Engine::Node* g) { return std::stoi(g->name().substr(5)); }
};

TEST(ImageTextLayout, AtSignMakesASecondRowOneRowHeightLower) {
    TextScene s;
    ImageText& text = s.text();
    const Hashtable para{{"align", ImageText::alignLeft}};
    text.Init("font1", "ab@cd", &para);
    const auto g = TextScene::glyphs(text);
    // Five characters but four nodes: the "@" only ends the row and leaves no glyph.
    ASSERT_EQ(g.size(), 4u);
    const int expected[] = {0, 1, 2, 3};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(TextScene::indexOf(g[i]), expected[i]);
    // Centres at x + w / 2; rows 25 apart, y down becomes -y.
    EXPECT_FLOAT_EQ(g[0]->localPosition().x, 0.05f);
    EXPECT_FLOAT_EQ(g[1]->localPosition().x, 0.15f);
    EXPECT_FLOAT_EQ(g[2]->localPosition().x, 0.05f);
    // Rows are centred on half their height: 12.5 design units down is -0.125, and the second row
    // at 25 + 12.5 = 37.5 is -0.375.
    EXPECT_FLOAT_EQ(g[0]->localPosition().y, -0.125f);
    EXPECT_FLOAT_EQ(g[2]->localPosition().y, -0.375f);
}

// The same text and parameters: Init breaks the row at the glyph that
// reaches the row width, InitWords before the word that would; the scale
// counts in the widths (10 x 0.5 a glyph, a row of 30).
TEST(ImageTextLayout, InitWordsEndsRowsOnlyBetweenWords) {
    // Six glyphs of 5 fill the row of 30. Glyph by glyph, "abc de" fits and "f" moves down. By
    // words, "abc " takes 20 and "def" would bring it to 35, so the whole word moves and the blank
    // at the break is not shown.
    const Hashtable para{{"align", ImageText::alignLeft}, {"rowWidth", 30}, {"scale", 0.5f}};
    const auto rowsOf = [](const ImageText& text) {
        std::vector<std::string> rows;
        // Starts above the rows, whose y is negative, so the first glyph opens the first row.
        // Without that, rows.back() would run on an empty vector.
        float y = 1;
        for (const Engine::Node* g : TextScene::glyphs(text)) {
            if (g->localPosition().y != y) rows.emplace_back();
            y = g->localPosition().y;
            const int i = TextScene::indexOf(g);
            rows.back() += i == 40 ? '_' : static_cast<char>('A' + i);
        }
        return rows;
    };
    TextScene s;
    ImageText& glyphWise = s.text();
    glyphWise.Init("font1", "abc def", &para);
    EXPECT_EQ(rowsOf(glyphWise), (std::vector<std::string>{"ABC_DE", "F"}));
    ImageText& wordWise = s.text();
    wordWise.InitWords("font1", "abc def", &para);
    EXPECT_EQ(rowsOf(wordWise), (std::vector<std::string>{"ABC", "DEF"}));
    EXPECT_FLOAT_EQ(wordWise.text_scale, 0.5f);
}

TEST(ImageTextLayout, AlignmentPerRow) {
    const struct {
        int align;
        float firstCentre, lastCentre;  // design units
    } cases[] = {{ImageText::alignLeft, 5, 115}, {ImageText::alignCenter, -55, 55}, {ImageText::alignRight, -115, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        TextScene s;
        ImageText& text = s.text();
        // The row width is far more than the text needs, so the twelve glyphs stay in one row.
        // Alignment goes by the 120 actually used: centred, the row runs from -60 to 60 and its
        // first glyph sits at -60 + 5 = -55.
        const Hashtable para{{"align", c.align}, {"rowWidth", 1000}};
        text.Init("font1", "abcdefghijkl", &para);  // 120 wide
        const auto g = TextScene::glyphs(text);
        ASSERT_EQ(g.size(), 12u);
        EXPECT_NEAR(g.front()->localPosition().x * 100, c.firstCentre, 1e-3);
        EXPECT_NEAR(g.back()->localPosition().x * 100, c.lastCentre, 1e-3);
        EXPECT_FLOAT_EQ(text.FontWidth(), 120);
    }
}

TEST(ImageTextLayout, ParametersShapeTheRows) {
    TextScene s;
    ImageText& text = s.text();
    const Hashtable para{{"rowWidth", 30},   {"rowHeight", 40}, {"offX", 7}, {"offY", -14}, {"align", 1},
                         {"scale", 0.5f},    {"sortLayer", "win"}, {"sortId", 4}};
    text.Init("font1", "abcdefg", &para);  // glyphs 5 wide: rows of 6 and 1
    const auto g = TextScene::glyphs(text);
    ASSERT_EQ(g.size(), 7u);
    EXPECT_FLOAT_EQ(g[0]->localPosition().x * 100, 7 + 2.5f);
    // Half of the row height 40 plus offY is 20 - 14 = 6 units down, and the next row is 40
    // further. The scale of 0.5 halves the glyph widths but not the row height.
    EXPECT_FLOAT_EQ(g[0]->localPosition().y * 100, -(-14 + 20));
    EXPECT_FLOAT_EQ(g[6]->localPosition().y * 100, -(40 - 14 + 20));
    EXPECT_FLOAT_EQ(g[0]->localScale().x, 0.5f);
    EXPECT_EQ(g[0]->renderer()->sortingLayerName(), "win");
    EXPECT_EQ(g[0]->renderer()->sortingOrder(), 4);
}

TEST(ImageTextWidths, ListedWidthsFallBackToFontWidth) {
    TextScene s;
    ImageText& text = s.text();
    // A listed width of 0 counts as not given, so glyph 1 gets fontWidth 16 times scale 2, which
    // is 32.
    text.widthList[1] = 0;  // B: use fontWidth
    text.width2List = {3};
    const Hashtable para{{"fontWidth", 16}, {"blankWidth", 8}, {"scale", 2}};
    // An empty text places no glyphs but still takes in the parameters that GetFontWidth uses.
    text.Init("font1", "", &para);
    EXPECT_FLOAT_EQ(text.GetFontWidth(0), 20);
    EXPECT_FLOAT_EQ(text.GetFontWidth(1), 32);
    // The blank goes by blankWidth, 8 x 2 = 16, although widthList lists 10 for index 40.
    EXPECT_FLOAT_EQ(text.GetFontWidth(40), 16);    // the blank
    EXPECT_FLOAT_EQ(text.GetFontWidth(999), 32);   // no listed width
    EXPECT_FLOAT_EQ(text.GetFontWidth(-7), 32);
    text.fontName = "font2";
    // "font2" reads width2List: 3 x 2 = 6. Index 1 is past the end of that list and falls back to
    // fontWidth.
    EXPECT_FLOAT_EQ(text.GetFontWidth(0), 6);
    EXPECT_FLOAT_EQ(text.GetFontWidth(1), 32);
    EXPECT_EQ(text.GetFontType(0), nullptr);  // "font2" has no templates here
    text.fontName = "other";
    // Fonts other than "font1" and "font2" have no list of widths, so even glyph 0 gets 32, while
    // its template still comes from fontList.
    EXPECT_FLOAT_EQ(text.GetFontWidth(0), 32);
    ASSERT_NE(text.GetFontType(0), nullptr);  // every other font uses fontList
    EXPECT_EQ(*text.GetFontType(0), "g0");
}

TEST(ImageTextChars, UnknownCharactersAreBlanksAndLoggedOnlyInDebug) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        // The debug switch is shared by the whole program, so its value is saved and put back for
        // the tests that follow. The checks in between are EXPECT_ ones, which do not leave the
        // loop early.
        const bool before = Tavolin::Core::Utils::Log::debugSwitch();
        Tavolin::Core::Utils::Log::setDebugSwitch(debug);
        LogLines log;
        TextScene s;
        ImageText& text = s.text();
        text.Init("font1", "a(b)", nullptr);
        std::vector<int> shown;
        for (const auto* g : TextScene::glyphs(text)) shown.push_back(TextScene::indexOf(g));
        // Both brackets are unknown and show as the blank, 40, in either setting; only the logging
        // differs.
        EXPECT_EQ(shown, (std::vector<int>{0, 40, 1, 40}));
        EXPECT_EQ(log.count(ImageText::CHAR_NOT_FOUND), debug ? 2 : 0);
        Tavolin::Core::Utils::Log::setDebugSwitch(before);
    }
}

// Whatever the bytes and settings, layout stays inside the tables: a set
// longer than the templates, blank indices outside them, odd widths.
TEST(ImageTextChars, NastyInputsAndSettingsStayInsideTheTables) {
    // The first text is built with its length, since a plain literal would end at its first zero
    // byte. The last one, at 20000 bytes, is there to run into the limit of 10000 glyphs.
    const std::string inputs[] = {
        std::string("\0\0\0", 3), "\xC3\xA9\xC3", "\xF0\x9F\x98\x80\xF0\x9F", "\xED\xA0\x80\xC0\xAF",
        "\xFF\xFE\xFD", "@@@@", "a@" "\xE2\x82" "@b", std::string(3000, 'W'), "\x7F\x80\x81",
        std::string(20000, '\xA0'),
    };
    // Each text is tried with each of these settings, 10 x 7 = 70 pairs, in a new scene so that no
    // glyphs are left over from the pair before.
    const Hashtable settings[] = {
        {},
        {{"blankIndex", 500}},
        {{"blankIndex", -1}, {"rowWidth", 0}},
        {{"fontMode", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.!? \xC3\x89XYZ"}, {"rowWidth", -5}},
        {{"rowWidth", std::nanf("")}, {"scale", 0}, {"align", 99}},
        {{"fontMode", ""}, {"blankIndex", 40}},
        {{"fontMode", 12}, {"align", "left"}},  // wrong kinds: logged, ignored
    };
    LogLines log;  // keep the run quiet
    for (const std::string& in : inputs) {
        for (const Hashtable& para : settings) {
            TextScene s;
            ImageText& text = s.text();
            text.Init("font1", in, &para);
            EXPECT_LE(text.glyphCount(), 10000);
            for (const auto* g : TextScene::glyphs(text)) {
                const int i = TextScene::indexOf(g);
                EXPECT_TRUE(i >= 0 && i < kGlyphs);
            }
            MoveImageTxt& line = s.text<MoveImageTxt>();
            line.Init("font2", in, &para);  // no font2 templates: nothing drawn
            EXPECT_EQ(line.glyphCount(), 0);
        }
    }
}

TEST(MoveImageTxtScroll, WrapsPastTheLeftEdgeAndRestartsAtTheRight) {
    TextScene s;
    MoveImageTxt& line = s.text<MoveImageTxt>();
    // The limit is the text's width plus half of the shown width, to the left: -(200 + 60) = -260.
    // The restart is at half the shown width to the right, 60.
    const Hashtable para{{"textshowwidth", 120}, {"offY", 3}};
    line.Init("font1", "abcdefghijklmnopqrst", &para);  // 200 wide
    EXPECT_FLOAT_EQ(line.min_x, -260);
    const auto g = TextScene::glyphs(line);
    ASSERT_EQ(g.size(), 20u);
    EXPECT_FLOAT_EQ(g[0]->localPosition().x * 100, 5);  // no alignment
    EXPECT_FLOAT_EQ(g[0]->localPosition().y * 100, -3);  // no half row
    // The first frame only sets the time to count from and moves nothing. After it the line goes
    // one unit left per frame.
    s.t.frames(1);  // reference time
    s.t.frames(10);
    EXPECT_FLOAT_EQ(line.x(), -10);
    s.t.frames(250);
    EXPECT_FLOAT_EQ(line.x(), -260);  // at the limit, not below
    // The limit itself is still a valid place, reached after 10 + 250 frames. Only the step that
    // would go below it jumps to 60, and the next frame goes on from there to 59.
    s.t.frames(1);
    EXPECT_FLOAT_EQ(line.x(), 60);
    s.t.frames(1);
    EXPECT_FLOAT_EQ(line.x(), 59);
}

TEST(MoveImageTxtChars, AtSignIsAnUnknownCharacterAndAlwaysLogged) {
    LogLines log;
    TextScene s;
    MoveImageTxt& line = s.text<MoveImageTxt>();
    line.Init("font1", "a@b", nullptr);
    EXPECT_EQ(TextScene::glyphs(line).size(), 3u);
    // A scrolling line has a single row, so "@" does not break it but becomes a blank glyph
    // between the two letters.
    EXPECT_EQ(TextScene::indexOf(TextScene::glyphs(line)[1]), 40);
    // The debug switch is not touched here, unlike in the ImageText test, since the message does
    // not depend on it.
    EXPECT_EQ(log.count(ImageText::CHAR_NOT_FOUND), 1);
    line.Dispose();
    // Disposing also ends the scrolling, so no frame event reaches the line afterwards.
    EXPECT_FALSE(line.isFrameRunning());
}

}  // namespace
