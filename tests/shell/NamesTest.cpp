// Whose run it was, the whole game on the headless backend: the name entry a
// lost run opens when it enters the table of the best runs (typed, from the
// controller's letter grid, by taps; kept as offered), the best beside the
// score in the playing page's bar, and the leaderboard buttons on a host
// without a leaderboard of its own and on one with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/ImageText.hpp"
#include "display/InteractiveObject.hpp"
#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "shell/HighPage.hpp"
#include "shell/LevelClear.hpp"
#include "shell/NameEntry.hpp"
#include "tests/shell/ShellFixture.hpp"

namespace {

using Engine::Key;
using Engine::ScoreEntry;

class NamesTest : public ShellFixture {
protected:
    void SetUp() override {
        prefs.setString("LastName", "Sam");
        ShellFixture::SetUp();
        settle();
    }

    // The name entry, once it takes input.
    NameEntry* entry(MainPage& p) {
        runUntil([&] { return p.NameEntry_Object && p.NameEntry_Object->takesInput(); }, 120);
        return p.NameEntry_Object && p.NameEntry_Object->takesInput() ? p.NameEntry_Object.get() : nullptr;
    }
    void type(const std::string& text) {
        backend->typeText(text);
        step();
    }
    // Ten runs of that score by someone else.
    void fillTable(int score) {
        for (int i = 0; i < 10; ++i) {
            GameData::getInstance().scoreTable().offer({"Ann", score, 3, 100 + i});
        }
    }
    std::vector<ScoreEntry> table() { return GameData::getInstance().scoreTable().entries(); }
    // A tap on a cell of the grid.
    void tapCell(NameEntry& w, int cell) {
        const NameEntry::Cell& c = w.gridCells()[static_cast<std::size_t>(cell)];
        const auto* grid = w.grid.get();
        tap(grid->worldX() + w.cellX(c) * 100, grid->worldY() - w.cellY(c) * 100);
    }
    int cellOf(const NameEntry& w, const std::string& text) {
        for (std::size_t i = 0; i < w.gridCells().size(); ++i) {
            if (w.gridCells()[i].text == text) return static_cast<int>(i);
        }
        return -1;
    }
};

// Typed on the keyboard, UTF-8 and all: the name replaces the offered one in
// the row and becomes the last name; the font's missing letters are blanks,
// one per character. Then the failed window, and no second entry.
TEST_F(NamesTest, ARunThatEntersTheTableAsksOnceForTheTypedName) {
    MainPage* p = play(1200);
    ASSERT_NE(p, nullptr);
    lose(*p);
    EXPECT_FALSE(p->levelfail_object) << "the name comes first";
    NameEntry* w = entry(*p);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(scene().textInputWanted());
    EXPECT_EQ(w->name(), "Sam") << "the last name used is offered";
    ASSERT_EQ(table().size(), 1u);
    EXPECT_EQ(table()[0], (ScoreEntry{"Sam", 1200, 1, table()[0].date})) << "in the table already";

    for (int i = 0; i < 3; ++i) key(Key::Backspace);
    EXPECT_EQ(w->name(), "");
    type("Zo");
    backend->keyDown(Key::M);  // a letter here, not the sound key
    backend->typeText("ë 😀");
    step();
    backend->keyUp(Key::M);
    step();
    EXPECT_EQ(w->name(), "Zoë 😀");
    EXPECT_TRUE(GameData::getInstance().sound);
    // One glyph for each of the five characters; ë and the emoji are blanks.
    EXPECT_EQ(NameEntry::shownName(w->name()), "Zoë 😀");
    int glyphs = 0;
    for (const Engine::Node* n : w->nameTxt.get()->node().children()) {
        if (const auto* text = n->behaviour<Tavolin::Core::Fonts::ImageText>(); text && !text->deleted()) {
            glyphs += text->glyphCount();
        }
    }
    EXPECT_EQ(glyphs, 5);

    key(Key::Enter);
    EXPECT_FALSE(scene().textInputWanted());
    ASSERT_TRUE(runUntil([&] { return p->levelfail_object && !p->NameEntry_Object; }, 120));
    EXPECT_EQ(prefs.getString("LastName"), "Zoë 😀");
    ASSERT_EQ(table().size(), 1u);
    EXPECT_EQ(table()[0].name, "Zoë 😀");
    EXPECT_EQ(table()[0].score, 1200);
    stepSeconds(2);
    EXPECT_FALSE(p->NameEntry_Object);
}

TEST_F(NamesTest, ARunThatDoesNotEnterOpensTheFailedWindowAtOnce) {
    fillTable(5000);
    MainPage* p = play(100);
    ASSERT_NE(p, nullptr);
    lose(*p);
    EXPECT_TRUE(p->levelfail_object);
    stepSeconds(1);
    EXPECT_FALSE(p->NameEntry_Object);
    EXPECT_FALSE(scene().textInputWanted());
    EXPECT_EQ(table().back().name, "Ann");
}

// The controller alone: B deletes, the d-pad moves over the grid, A picks,
// Start accepts. A tap picks a cell too.
TEST_F(NamesTest, TheLetterGridSpellsANameWithThePadAndTaps) {
    MainPage* p = play(300);
    ASSERT_NE(p, nullptr);
    lose(*p);
    NameEntry* w = entry(*p);
    ASSERT_NE(w, nullptr);
    // Only the font's characters, then the space, delete and accept cells.
    std::string letters;
    for (const NameEntry::Cell& c : w->gridCells()) {
        if (c.kind == NameEntry::Cell::Kind::Character) letters += c.text;
    }
    EXPECT_EQ(letters, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.!?()-/:'");
    ASSERT_EQ(w->selected(), cellOf(*w, "A"));

    for (int i = 0; i < 3; ++i) key(Key::PadB);
    key(Key::PadA);                          // A
    key(Key::PadRight);
    key(Key::PadA);                          // B
    key(Key::PadDown);
    key(Key::PadDown);                       // V, under B
    for (int i = 0; i < 6; ++i) key(Key::PadRight);
    EXPECT_EQ(w->selected(), cellOf(*w, "1"));
    key(Key::PadA);                          // 1
    key(Key::PadLeft);
    key(Key::PadUp);
    key(Key::PadUp);
    key(Key::PadUp);                         // 0, Q, G, then round to the bottom row
    EXPECT_EQ(w->gridCells()[static_cast<std::size_t>(w->selected())].kind, NameEntry::Cell::Kind::Accept);
    key(Key::PadUp);                         // the space cell above it
    EXPECT_EQ(w->gridCells()[static_cast<std::size_t>(w->selected())].kind, NameEntry::Cell::Kind::Space);
    EXPECT_EQ(w->name(), "AB1");
    tapCell(*w, cellOf(*w, "!"));
    EXPECT_EQ(w->name(), "AB1!");
    EXPECT_EQ(w->selected(), cellOf(*w, "!"));
    key(Key::PadStart);
    ASSERT_TRUE(runUntil([&] { return p->levelfail_object.get() != nullptr; }, 120));
    EXPECT_EQ(table()[0].name, "AB1!");
    EXPECT_EQ(prefs.getString("LastName"), "AB1!");
}

// Escape (or the controller's Back) keeps the name offered, whatever was
// typed; an empty name accepted keeps it too.
TEST_F(NamesTest, EscapeAndAnEmptyNameKeepTheOfferedName) {
    struct Case {
        std::vector<Key> keys;
        const char* typed;
    };
    for (const Case& c : {Case{{Key::Escape}, "Xy"}, Case{{Key::PadBack}, "Q"},
                          Case{{Key::Backspace, Key::Backspace, Key::Backspace, Key::Enter}, ""}}) {
        MainPage* p = play(700);
        ASSERT_NE(p, nullptr);
        lose(*p);
        NameEntry* w = entry(*p);
        ASSERT_NE(w, nullptr);
        if (*c.typed) type(c.typed);
        for (Key k : c.keys) key(k);
        ASSERT_TRUE(runUntil([&] { return p->levelfail_object.get() != nullptr; }, 120)) << c.typed;
        EXPECT_EQ(prefs.getString("LastName"), "Sam");
        for (const ScoreEntry& e : table()) EXPECT_EQ(e.name, "Sam");
        stage().BackToPage(GameConfig::MENU_INDEX);
        settle();
    }
    EXPECT_EQ(table().size(), 3u);
}

// Twelve characters, counted as characters, never half of one; control
// characters and broken bytes are not taken.
TEST_F(NamesTest, TheNameStopsAtTwelveCharactersAndTakesNoControlCharacters) {
    MainPage* p = play(50);
    ASSERT_NE(p, nullptr);
    lose(*p);
    NameEntry* w = entry(*p);
    ASSERT_NE(w, nullptr);
    const auto e = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += "é";
        return out;
    };
    type("\t\x01\xff\x7f");
    EXPECT_EQ(w->name(), "Sam");
    type(e(11));
    EXPECT_EQ(w->name(), "Sam" + e(9));
    key(Key::Backspace);  // one character: both bytes of the last é
    EXPECT_EQ(w->name(), "Sam" + e(8));
    type("ab");
    EXPECT_EQ(w->name(), "Sam" + e(8) + "a");
}

// The game closed with the entry open (the scene and all its windows
// going, as at quit): the run stays in the table under the name offered,
// the last name as it was, and no run is left to continue.
TEST_F(NamesTest, ClosingTheGameDuringTheEntryKeepsTheRun) {
    MainPage* p = play(900);
    ASSERT_NE(p, nullptr);
    lose(*p);
    ASSERT_NE(entry(*p), nullptr);
    type("Zed");
    game.reset();
    ASSERT_EQ(table().size(), 1u);
    EXPECT_EQ(table()[0].name, "Sam");
    EXPECT_EQ(table()[0].score, 900);
    EXPECT_EQ(prefs.getString("LastName"), "Sam");
    EXPECT_FALSE(RunStore(prefs).hasRun());
}

// BEST: the best score or the player's own best run, whichever is higher
// (someone else's better run is not the player's), raised as it is passed.
TEST_F(NamesTest, TheBarShowsTheOwnBestAndRaisesItWhenPassed) {
    struct Case {
        int bestScore;
        int ownRun;
        int shown;
    };
    for (const Case& c : {Case{500, 800, 800}, Case{2000, 800, 2000}, Case{0, 0, 0}}) {
        prefs.setInt("HIGHSCORES_0", c.bestScore);
        restartGame();  // a fresh table (the memory store's)
        settle();
        GameData& store = GameData::getInstance();
        if (c.ownRun) store.scoreTable().offer({"Sam", c.ownRun, 2, 10});
        store.scoreTable().offer({"Ann", 9000 + c.ownRun, 5, 20});
        MainPage* p = play(0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->best(), c.shown);
        ASSERT_TRUE(p->bestNum);
        EXPECT_EQ(p->bestNum->currentScore, c.shown);
        p->score(c.shown + 40);
        EXPECT_EQ(p->best(), c.shown + 40);
        EXPECT_EQ(p->bestNum->currentScore, c.shown + 40);
        p->score(c.shown + 20);  // lower again: the best stays
        EXPECT_EQ(p->bestNum->currentScore, c.shown + 40);
        stage().BackToPage(GameConfig::MENU_INDEX);
        settle();
    }
}

// On the desktop (no leaderboard of the host's own) the cleared window's
// button goes to the table's page, keeping the series; the high page's is
// not shown (the table is there). With a host leaderboard both ask the host.
TEST_F(NamesTest, TheLeaderboardButtonsOnBothHosts) {
    for (const bool hostBoard : {false, true}) {
        host.leaderboard = hostBoard;
        host.clear();
        restartGame();
        settle();
        MainPage* p = play(0);
        ASSERT_NE(p, nullptr);
        win(*p);
        ASSERT_TRUE(runUntil([&] { return p->LevelClear_Object && p->LevelClear_Object->rankBtn; }, 60));
        settle();
        tap(*p->LevelClear_Object->rankBtn.get());
        settle();
        if (hostBoard) {
            EXPECT_EQ(host.count("ShowLeaderBoard"), 1u);
            EXPECT_EQ(pageAs<MainPage>(), p) << "the window stays";
            EXPECT_TRUE(p->LevelClear_Object);
        } else {
            EXPECT_EQ(host.count("ShowLeaderBoard"), 0u);
            ASSERT_NE(pageAs<HighPage>(), nullptr);
            const std::optional<SavedRun> kept = RunStore(prefs).load();
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->level, 2) << "the series goes on from the menu";
        }
        stage().GoToPage(GameConfig::HIGH_INDEX);
        settle();
        HighPage* high = pageAs<HighPage>();
        ASSERT_NE(high, nullptr);
        const auto* rank = high->RankButton.get();
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->node().activeInHierarchy(), hostBoard);
        if (hostBoard) {
            tap(*rank);
            EXPECT_EQ(host.count("ShowLeaderBoard"), 2u);
        }
        stage().BackToPage(GameConfig::MENU_INDEX);
        settle();
    }
}

}  // namespace
