#pragma once
// The playing page: a series of levels. Each level opens with the level
// banner, then builds its bottom row of bubble graphics, its delayed-call
// scheduler, its constants record, its GameLogic and its GameView (the
// page's LevelAssembly, shared with the tools' level page), and ends with
// the cleared or the failed window. A won level leads to the
// next one with the score carried over; "again" starts the series at
// level 1 with score 0; "menu" (from the failed or the pause window) goes
// back to the menu page.
//
// The rules do not dispatch on the page's own display object but on the
// assembly's GameChannel: the logic, the bubbles, the view and the page's
// "game_over" handler all meet there, and DisposeEvent clears it in one go.
// Its clock is the scene's. Its random source (the level deals) is the
// page's own, seeded from the scene's when the page is made: the effects
// draw from the scene's source as they play (a shake draws every frame it
// runs, so how many depends on the frame rate), and the colours of a series
// must depend on nothing but the start's seed and the shots.
//
// Windows report back by named messages on the page's node:
// "handleCloseLevelTip" (no argument), "PausedWinClose",
// "levelNextWinClose", "levelLostWinClose", "NameEntryClose" (the type
// text). A lost level whose run entered the table of the best runs asks
// for the player's name first (NameEntry), then opens the failed window. The scheduler
// delivers "TimeOutBurst" the same way.
//
// Template fields: "scoreNum", "levelNum" (nodes with a GameScoreScript),
// "HomeBtn", "SoundBtn" (button nodes), "SoundX" (the sound-off mark, any
// node), "buttomkuang" (the bottom frame, a display object; the bar's
// decorations are its child nodes and move with it), "bestNum" (a node with
// a GameScoreScript: the player's best, in the bar), "shootingArm",
// "gameArea" (sprites), and the template names "currentBubble_link",
// "Timeout_link", "popScore_link", "PausedWin_link", "LevelClear_link",
// "levelfail_link", "LevelTip_link", "NameEntry_link".
//
// Keys and controller buttons (the stage hands them over, OnKey): while a
// level runs with no window over it, the play keys of PlayKeys aim, fire,
// swap and pause (pausing as the pause button does); with the pause window
// open P and Start resume as its resume button does; every other key, and
// every key while another window is open, goes to the page base. A focus
// loss during a running level opens the pause window as the pause button
// would; while the last shot's bursts still play (when the button does
// nothing) the window opens once they are done.
//
// Release order: a lost level runs DisposeEvent when its window opens and
// DisposeLevel when it closes; a won level runs DisposeEvent after its last
// burst step and DisposeLevel when its window closes; leaving from the
// pause window runs both at once.
#include <optional>
#include <string>

#include "core/DynamicObject.hpp"
#include "core/Event.hpp"
#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "core/Random.hpp"
#include "game/IGamePage.hpp"
#include "game/LevelAssembly.hpp"
#include "game/PlayKeys.hpp"
#include "game/SavedRun.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/NameEntry.hpp"
#include "shell/PageInterface.hpp"
#include "shell/PausedWin.hpp"
#include "shell/levelfail.hpp"

class GameLogic;
class GameScoreScript;
class GameView;

namespace Tavolin::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
class Sprite;
}  // namespace Tavolin::Core::Display

class MainPage : public PageInterface, public IGamePage {
public:
    static constexpr const char* NEW_RECORD_TEXT = "Highscore,new Record!";

    explicit MainPage(Engine::Node& node);
    ~MainPage() override;

    // --- page life ---------------------------------------------------------
    void OnInit(int PAGE_INDEX) override;
    void OnShow(const Hashtable& Para) override;
    void pageDispose() override { MainPage::Dispose(); }

    // --- the level series ----------------------------------------------------
    void showNextLevelTip();
    void handleCloseLevelTip();
    void nextLevel();
    void HandleGameOver(Tavolin::Core::Events::Event& e);
    void ShowLevelWin();
    void ShowLevelLost();
    void levelNextWinClose(const Value& type);
    void levelLostWinClose(const Value& type);
    // The name entry has left ("accept" or "keep"): the failed window opens.
    void NameEntryClose(const Value& type);
    void timeoutCompletedHandle();
    // Run by the scheduler for every burst or dropped bubble: {"bubble",
    // "vo", "burstIndex"}.
    void TimeOutBurst(const Value& Para);
    void HandlePopScore(int tscore, float xx, float yy);

    // --- the kept run (MainPageRun.cpp) --------------------------------------
    // OnShow's table with "continue" true goes on with the stored run instead
    // of starting at level 1; a run that cannot be read starts as new.
    static constexpr const char* CONTINUE_PARA = "continue";
    // The stored run, level and field rebuilt without the level banner;
    // false (nothing changed) when there is none to go on with.
    bool continueRun();
    // OnShow's "startLevel" N (an int from 1 up to the furthest level
    // reached) starts the new series at level N with score 0; any other
    // value starts it at level 1, with a log line.
    static constexpr const char* START_LEVEL_PARA = "startLevel";
    void startAtLevel(const Value& level);
    // Stores the run as it stands: the level's field while a level plays
    // and its shot rests (every "upcoming_bubbles_updated").
    void saveRun();

    // --- score and level -------------------------------------------------------
    int level() const { return _level; }
    void level(int v);
    int score() const { return _score; }
    // Counts the score display up by the increase, or sets it when lower;
    // raises the best and shows the new-record banner once per page.
    void score(int value) override;
    void showNewRecord();
    // The player's own best as the bar shows it beside the score: the best
    // score or the table's best run under the player's name, whichever is
    // higher, raised as the series passes it.
    int best() const { return _best; }

    // --- controls ----------------------------------------------------------------
    void HomeBtnHandle();
    void PausedWinClose(const Value& Type);
    void SoundBtnHandle();

    // --- keys, buttons and the focus ------------------------------------------------
    bool OnKey(const Engine::KeyEvent& event) override;
    void OnFocusLost() override;
    // A level runs and takes the player's input: no window is over it.
    bool playing() const;
    void onUpdate() override;
    bool needsNextFrame() const override;

    // --- release -----------------------------------------------------------------
    void DisposeEvent();
    void DisposeLevel();
    void Dispose();

    // --- IGamePage -----------------------------------------------------------------
    Tavolin::Core::Display::DisplayObjectContainer& pageObject() override;
    GameChannel& gameChannel() override { return _assembly.channel(); }
    Tavolin::Core::Display::Sprite* gameArea() override { return _gameArea.get(); }
    Tavolin::Core::Display::Sprite* shootingArm() override { return _shootingArm.get(); }
    upcomingBubble* upcomingBubbleAt(int number) override { return _assembly.upcomingBubbleAt(number); }
    Timeout* timeoutObject() override { return _assembly.timeoutObject(); }
    SoundBase* soundPlayer() override;
    upcomingBubble* CreateSymbolBubble() override { return _assembly.createSymbolBubble(); }

    // The rules' random source of this page's series.
    Tavolin::Core::Utils::Pcg32& dealRandom() { return _dealRandom; }

    GameLogic* gameLogic() const { return _assembly.logic(); }
    GameView* gameView() const { return _assembly.view(); }
    // The level's parts: the bottom row ("currentBubble", "upcomingBubble1"
    // .. "upcomingBubble6"), "gameplayConstants", the scheduler, the logic
    // and the view, and the template fields "currentBubble_link" and
    // "Timeout_link".
    const LevelAssembly& levelAssembly() const { return _assembly; }

    const Engine::MessageTable* messages() const override;

    // --- fields (names as the page's users know them) --------------------------
    std::string PageName;
    int BeforeScore = 0;
    int highscores = 0;
    bool newRecord = false;

    Handle<GameScoreScript> scoreNum;
    Handle<GameScoreScript> levelNum;
    Handle<Tavolin::Core::Display::SimpleButton> HomeBtn;
    Handle<Tavolin::Core::Display::SimpleButton> SoundBtn;
    Handle<Engine::Node> SoundX;
    Handle<Tavolin::Core::Display::DisplayObject> buttomkuang;
    Handle<GameScoreScript> bestNum;

    std::string popScore_link = "PopScore";
    std::string PausedWin_link = "PausedWin";
    std::string LevelClear_link = "LevelClear";
    std::string levelfail_link = "levelfail";
    std::string LevelTip_link = "LevelTip";
    std::string NameEntry_link = "NameEntry";

    Handle<Tavolin::Core::Display::DisplayObjectContainer> particleSprite;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> TimerParent;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> ScoreParent;

    Handle<PausedWin> PausedWin_Object;
    Handle<LevelClear> LevelClear_Object;
    Handle<levelfail> levelfail_object;
    Handle<LevelTip> LevelTip_Object;
    Handle<NameEntry> NameEntry_Object;

protected:
    void onBind(const Hashtable& fields) override;

private:
    void playSound(int id);
    // A display object of class T on a new empty object of the stage, added
    // to this page and named.
    template <class T>
    T* addLayer(const char* name);
    // A window of class W from a template, added to the page where the
    // template puts it; null (logged) when the template gives none.
    template <class W>
    W* openWindow(const std::string& link);
    void setGameAreaInput(bool on);
    void disposeWindow(Tavolin::Core::Display::DisplayObject* window);
    void removeButtonHandlers();
    void pauseOnceIdle();

    // The series' run: stored at every rest, a won level as the next one's
    // start, dropped when a level is lost.
    void keepRunAtLevelEnd(bool won);
    void openLevelFail();

    // The finished run as it entered the table of the best runs, and its
    // place there: the name entry asks whose it is.
    std::optional<Engine::ScoreEntry> _enteredRun;
    int _enteredPlace = -1;

    Handle<Tavolin::Core::Display::Sprite> _gameArea;
    Handle<Tavolin::Core::Display::Sprite> _shootingArm;
    int _level = 0;
    int _score = 0;
    int _best = 0;
    Tavolin::Core::Utils::Pcg32 _dealRandom;
    // The run saved at every rest of the shot and its text, kept between
    // saves so that their storage is reused and a save allocates nothing.
    SavedRun _restRun;
    std::string _restRunText;
    PlayKeys _keys;
    // The focus went while the pause button could not act: pause when it can.
    bool _pauseWhenIdle = false;
    // Last: the level's view and logic go before the page's other parts.
    LevelAssembly _assembly;
};
