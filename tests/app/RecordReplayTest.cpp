// A recorded game played again: a game of a few levels with pauses (the
// button, the key, a focus loss), windows and the controller's stick,
// recorded on the headless backend, then replayed from its record: the two
// traces are the same, line for line, and the replay ends where the game
// did.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/AutoPlayer.hpp"
#include "app/RecordFile.hpp"
#include "display/SimpleButton.hpp"
#include "game/MainPage.hpp"
#include "shell/LevelClear.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/PausedWin.hpp"
#include "tests/app/RecordedGame.hpp"
#include "tests/services/ServiceTestSupport.hpp"

namespace {

MainPage* gamePage(RecordedGame& g) {
    Stage* stage = g.game().stage();
    PageEffectsManager* pages = stage ? stage->pageManager.get() : nullptr;
    return pages ? dynamic_cast<MainPage*>(pages->CurGameView.get()) : nullptr;
}

class RecordReplayTest : public ::testing::Test {
protected:
    ServiceTest::TempDir temp;
    const std::filesystem::path& dir = temp.path();
};

// The recorded game's script: the built-in player plays; between its shots
// the player pauses by the button, by the key and by losing the focus,
// resumes each time, and pushes the stick; two levels are won (their
// windows pressed on by the built-in player) and the third is played into.
struct Script {
    RecordedGame& game;
    AutoPlayer player;
    explicit Script(RecordedGame& g) : game(g), player(g.game()) {}

    // Frames with the built-in player until cond holds.
    bool play(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            player.act();
            game.frame();
        }
        return cond();
    }
    // Frames without it.
    bool wait(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            game.frame();
        }
        return cond();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.frame();
    }
    // Right after a shot of the player's has come to rest: no gesture of
    // its own in progress.
    bool afterShot(MainPage*& page, int shots) {
        return play(
            [&] {
                page = gamePage(game);
                return page && player.shots() >= shots && AutoPlayer::readyToShoot(*page) &&
                       !page->PausedWin_Object.get();
            },
            20000);
    }
    bool resume(MainPage& page) {
        if (!wait([&] { return page.PausedWin_Object.get() != nullptr; }, 120)) return false;
        frames(60);  // the window's entry
        PausedWin* w = page.PausedWin_Object.get();
        if (!w || !w->resumeBtn.get()) return false;
        game.tap(*w->resumeBtn.get());
        return wait([&] { return !page.PausedWin_Object.get(); }, 200);
    }
};

TEST_F(RecordReplayTest, AGameOfLevelsPausesAndWindowsReplaysToTheSameTrace) {
    const std::filesystem::path recordPath = dir / "r.json";
    std::string recorded;
    long long recordedFrames = 0;
    int level = 0, score = 0;
    {
        RecordedGame game(3, dir / "a", &recordPath, nullptr);
        ASSERT_TRUE(game.started());
        Script s(game);
        MainPage* page = nullptr;

        // A pause by the button, and the resume button.
        ASSERT_TRUE(s.afterShot(page, 3));
        ASSERT_TRUE(page->HomeBtn.get());
        game.tap(*page->HomeBtn.get());
        ASSERT_TRUE(s.resume(*page));

        // A pause by the key, and the key again.
        ASSERT_TRUE(s.afterShot(page, 6));
        game.headless().keyDown(Engine::Key::P);
        s.frames(1);
        game.headless().keyUp(Engine::Key::P);
        ASSERT_TRUE(s.wait([&] { return page->PausedWin_Object.get() != nullptr; }, 120));
        s.frames(60);
        game.headless().keyDown(Engine::Key::P);
        s.frames(1);
        game.headless().keyUp(Engine::Key::P);
        ASSERT_TRUE(s.wait([&] { return !page->PausedWin_Object.get(); }, 200));

        // The focus lost while a level runs pauses it.
        ASSERT_TRUE(s.afterShot(page, 9));
        game.headless().loseFocus();
        ASSERT_TRUE(s.resume(*page));

        // The stick turns the launcher a little.
        ASSERT_TRUE(s.afterShot(page, 11));
        game.headless().stick(-0.6f);
        s.frames(10);
        game.headless().stick(0);
        s.frames(1);

        // Two levels won, into the third.
        ASSERT_TRUE(s.play([&] { return (page = gamePage(game)) && page->level() >= 3; },
                           60 * 60 * 12));
        ASSERT_TRUE(s.play([&] { return page->gameLogic() && AutoPlayer::readyToShoot(*page); }, 2000));
        s.play([] { return false; }, 300);
        level = page->level();
        score = page->score();
        game.quit();
        recorded = game.trace();
        recordedFrames = game.frames();
    }
    for (const char* kind : {"\"window\":\"PausedWin\"", "\"window\":\"LevelClear\"", "\"e\":\"key\"",
                             "\"e\":\"focus_lost\"", "\"e\":\"stick\"", "\"e\":\"popup_score\"", "\"e\":\"sound\"",
                             "\"e\":\"game_over\"", "\"e\":\"setting\"", "\"e\":\"page\""}) {
        EXPECT_NE(recorded.find(kind), std::string::npos) << "the recorded game's trace has no " << kind;
    }

    std::string error;
    const std::optional<Record> record = readRecord(recordPath, error);
    ASSERT_TRUE(record) << error;
    EXPECT_TRUE(record->complete);
    EXPECT_EQ(record->frames, recordedFrames);
    EXPECT_EQ(record->header.seed, 3u);

    RecordedGame replay(0, dir / "b", nullptr, &*record);
    ASSERT_TRUE(replay.started());
    replay.replayToTheEnd(recordedFrames + 10);
    EXPECT_TRUE(replay.backend().quitRequested());
    MainPage* page = gamePage(replay);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->level(), level);
    EXPECT_EQ(page->score(), score);
    replay.quit();
    EXPECT_EQ(replay.frames(), recordedFrames);
    const std::string replayed = replay.trace();
    if (replayed != recorded) {
        // The first line that differs says more than the whole traces.
        std::istringstream a(recorded), b(replayed);
        std::string la, lb;
        int n = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++n;
        ADD_FAILURE() << "the traces part at line " << n + 1 << ":\n recorded: " << la << "\n replayed: " << lb;
    }
}

}  // namespace
