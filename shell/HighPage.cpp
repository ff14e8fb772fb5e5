/*
 * Fills a page with the score table kept by GameData and connects its buttons to the sound switch,
 * the leaderboard and the stage. OnInit places the bound parts, decides from the scene's services
 * whether the leaderboard button stays, and then has showTable turn each run into four labels. The
 * rows are a snapshot: runs stored later do not appear on a page already made. Wiring waits for
 * the first OnShow, and wireButtons serves both that and Dispose, so the two handle the same set
 * of buttons.
 */
#include "shell/HighPage.hpp"

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "display/ImageText.hpp"
#include "display/ParaReader.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/services/HostActivity.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"
#include "tween/TweenButton.hpp"

using Tavolin::Core::Display::DisplayObject;
using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Display::TweenButton;
namespace Para = Tavolin::Core::Display::Para;

namespace {
constexpr std::string_view kOwner = "HighPage";
// The table's columns, design x from the page's centre: the rank's right
// edge, the name's left edge, the score's and the level's right edges.
constexpr float kRankRight = -150;
// The name starts 12 units right of the rank's right edge (-150 to -138). It grows rightwards
// while the score grows leftwards from 125, so the two share the 263 units between them.
constexpr float kNameLeft = -138;
constexpr float kScoreRight = 125;
constexpr float kLevelRight = 190;
// The two buttons side by side when both show: this far either side.
constexpr float kButtonApart = 112;

// Label settings for one cell of the table. The offset is the row index times ROW_HEIGHT, so row 3
// gets offY 72, and the cells of a row differ only in x and align.
Hashtable rowPart(float x, float row, int align) {
    return Hashtable{{"offX", x},
                     {"offY", row * HighPage::ROW_HEIGHT},
                     {"rowHeight", HighPage::ROW_HEIGHT},
                     {"fontWidth", 13},
                     {"scale", 0.75f},
                     {"sortLayer", "GroundLayer"},
                     {"sortId", 4},
                     {"align", align}};
}
}  // namespace

std::string HighPage::shownName(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    for (const char c : name) {
        // In UTF-8 a continuation byte has 10 as its top two bits. An accented e is the bytes C3
        // A9: C3 counts as a character, A9 does not, so the limit is in characters rather than
        // bytes.
        const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        // Stops at the first byte of character 13, not after character 12's first byte, so the
        // last character shown keeps its continuation bytes.
        if (lead && ++chars > NAME_CHARS) break;
        out += c == '@' ? ' ' : c;
    }
    return out;
}

void HighPage::showTable() {
    using Tavolin::Core::Fonts::ImageText;
    GameData& store = GameData::getInstance();
    const std::vector<Engine::ScoreEntry> runs = store.scoreTable().entries();
    const std::string me = store.playerName();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // The stored names are compared in full, not as shownName cuts them, or two long names
        // with the same first 12 characters would match. The search stops at the first match,
        // which is the best one because the runs come best first.
        if (runs[i].name == me) {
            ownRow = static_cast<int>(i);
            break;
        }
    }
    DisplayObjectContainer* rows = ScoreRows.get();
    if (runs.empty()) {
        // With no runs tableRows still gets one entry, this message, so its size is not the number
        // of runs. ownRow stays -1.
        tableRows.emplace_back("NO RUNS YET");
        PageParts::addLabel(*this, rows, tableRows.back(), rowPart(0, 0, ImageText::alignCenter),
                            PageParts::Rows::AtAnyGlyph, "font1");
        return;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Engine::ScoreEntry& run = runs[i];
        const auto row = static_cast<float>(i);
        const std::string_view font = static_cast<int>(i) == ownRow ? "font2" : "font1";
        const std::string rank = std::to_string(i + 1) + ".";
        const std::string name = shownName(run.name);
        const std::string score = std::to_string(run.score);
        const std::string level = "L" + std::to_string(run.level);
        // The same texts as the labels below, for example "1.|Ann|5200|L7" for the first row.
        tableRows.push_back(rank + "|" + name + "|" + score + "|" + level);
        const auto part = [&](const std::string& text, float x, int align) {
            PageParts::addLabel(*this, rows, text, rowPart(x, row, align), PageParts::Rows::AtAnyGlyph, font);
        };
        // Ranks are aligned by their right edge, so the dots of "9." and "10." stand under each
        // other.
        part(rank, kRankRight, ImageText::alignRight);
        part(name, kNameLeft, ImageText::alignLeft);
        part(score, kScoreRight, ImageText::alignRight);
        part(level, kLevelRight, ImageText::alignRight);
    }
}

void HighPage::onBind(const Hashtable& fields) {
    PageInterface::onBind(fields);
    buttomkuang = Para::part<DisplayObject>(fields, kOwner, "buttomkuang");
    buttomIcon = Para::part<DisplayObject>(fields, kOwner, "buttomIcon");
    SoundBtn = Para::part<TweenButton>(fields, kOwner, "SoundBtn");
    SoundX = Para::node(fields, kOwner, "SoundX");
    HighNum = Para::part<GameScoreScript>(fields, kOwner, "HighNum");
    RankButton = Para::part<SimpleButton>(fields, kOwner, "RankButton");
    RankTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "RankTxt");
    MenuButton = Para::part<SimpleButton>(fields, kOwner, "MenuButton");
    MenuTxt = Para::part<DisplayObjectContainer>(fields, kOwner, "MenuTxt");
    ScoreRows = Para::part<DisplayObjectContainer>(fields, kOwner, "ScoreRows");
}

void HighPage::OnInit(int pageIndex) {
    PageInterface::OnInit(pageIndex);
    PageParts::setUpSoundSwitch(SoundBtn.get(), SoundX.get());

    PageParts::layoutBottom(*this, buttomIcon.get(), buttomkuang.get());
    if (TweenButton* b = SoundBtn.get()) addChildAdapte(b, false);
    if (SimpleButton* b = RankButton.get()) addChild(b, false);
    if (SimpleButton* b = MenuButton.get()) addChild(b, false);
    PageParts::liftMainButton(RankButton.get());
    PageParts::liftMainButton(MenuButton.get());
    Engine::Scene& scene = node().scene();
    // hasServices() is asked first, so services() is not called on a scene that has none; such a
    // scene counts as having no host leaderboard.
    const bool hostBoard = scene.hasServices() && scene.services().host.ownLeaderboard();
    if (SimpleButton* rank = RankButton.get()) {
        if (hostBoard) {
            // Both shifts are relative to the template's places: two buttons at x 0 end at -112
            // and 112. When the leaderboard button is hidden, the menu button keeps its own place.
            rank->x(rank->x() - kButtonApart);
            if (SimpleButton* menu = MenuButton.get()) menu->x(menu->x() + kButtonApart);
        } else {
            // The button stays bound and wired but inactive, and KeyButtons::focusable then makes
            // the keys pass over it.
            rank->node().setActive(false);
        }
    }
    if (DisplayObjectContainer* rows = ScoreRows.get()) addChild(rows, false);
    // To be called once per page: showTable appends to tableRows and adds labels without removing
    // earlier ones.
    showTable();

    GameData& store = GameData::getInstance();
    PageParts::showNumber(HighNum.get(), store.getHighScore(store.scoreMode_Index));

    PageParts::addLabel(*this, RankTxt.get(), "Leaderboard", PageParts::buttonLabel(16));
    PageParts::addLabel(*this, MenuTxt.get(), "back menu", PageParts::buttonLabel(17));
}

void HighPage::OnShow(const Hashtable& Para) {
    if (init) return;
    init = true;
    PageInterface::OnShow(Para);
    wireButtons(true);
    PageParts::showBanner(*this, 380, 150);
    PageParts::offerPopup(*this);
}

// The handler is named the same way for adding and removing. A button added here is therefore also
// taken off by Dispose.
void HighPage::wireButtons(bool on) {
    PageParts::onMouseUp<&HighPage::SoundBtnHandle>(*this, SoundBtn.get(), on);
    PageParts::onMouseUp<&HighPage::RankHandle>(*this, RankButton.get(), on);
    PageParts::onMouseUp<&HighPage::MenuHandle>(*this, MenuButton.get(), on);
}

void HighPage::SoundBtnHandle() {
    // Played before the switch, so the click is requested under the old sound setting.
    PageParts::playButtonSound(*this);
    PageParts::switchSound(*this, SoundX.get());
}

void HighPage::RankHandle() {
    PageParts::playButtonSound(*this);
    GameData::getInstance().ShowLeaderBoard();
}

void HighPage::MenuHandle() {
    PageParts::playButtonSound(*this);
    if (Stage* s = Stage::of(*this)) s->BackToPage(GameConfig::MENU_INDEX);
}

void HighPage::Dispose() {
    // pageDispose and a direct call both lead here; whichever comes second does nothing.
    if (display_mc_deleted) return;
    // The handlers sit on the buttons, which the container's disposal
    // takes down after this; off first, so nothing reaches a going page.
    wireButtons(false);
    clearEvents();
    PageInterface::Dispose();
}
