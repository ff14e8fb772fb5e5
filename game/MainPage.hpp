#pragma once
// The playing page: a series of levels. Each level opens with the level
// banner, then builds its constants record, its GameLogic, its GameView,
// its delayed-call scheduler and the bottom row of bubble graphics, and
// ends with the cleared or the failed window. A won level leads to the
// next one with the score carried over; "again" starts the series at
// level 1 with score 0; "menu" (from the failed or the pause window) goes
// back to the menu page.
//
// The rules do not dispatch on the page's own display object but on a
// GameChannel the page owns (_channel): the logic, the bubbles, the view
// and the page's "game_over" handler all meet there, and DisposeEvent
// clears it in one go. Its clock and random source are the scene's.
//
// Windows report back by named messages on the page's node:
// "handleCloseLevelTip" (no argument), "PausedWinClose",
// "levelNextWinClose", "levelLostWinClose" (the type text). The scheduler
// delivers "TimeOutBurst" the same way.
//
// Template fields: "scoreNum", "levelNum" (nodes with a GameScoreScript),
// "HomeBtn", "SoundBtn" (button nodes), "SoundX" (the sound-off mark, any
// node), "buttomkuang" (the bottom frame, a display object; the bar's
// decorations are its child nodes and move with it), "shootingArm",
// "gameArea" (sprites), and the template names "currentBubble_link",
// "Timeout_link", "popScore_link", "PausedWin_link", "LevelClear_link",
// "levelfail_link", "LevelTip_link".
//
// Release order: a lost level runs DisposeEvent when its window opens and
// DisposeLevel when it closes; a won level runs DisposeEvent after its last
// burst step and DisposeLevel when its window closes; leaving from the
// pause window runs both at once.
#include <array>
#include <memory>
#include <string>

#include "core/DynamicObject.hpp"
#include "core/Event.hpp"
#include "core/Hashtable.hpp"
#include "core/Object.hpp"
#include "game/PageChannel.hpp"
#include "game/IGamePage.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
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
    void timeoutCompletedHandle();
    // Run by the scheduler for every burst or dropped bubble: {"bubble",
    // "vo", "burstIndex"}.
    void TimeOutBurst(const Value& Para);
    void HandlePopScore(int tscore, float xx, float yy);

    // --- score and level -------------------------------------------------------
    int level() const { return _level; }
    void level(int v);
    int score() const { return _score; }
    // Counts the score display up by the increase, or sets it when lower;
    // raises the best and shows the new-record banner once per page.
    void score(int value) override;
    void showNewRecord();
    // The count-up step for an increase: 5 below 150, else increase / 30.
    static int countUpStep(int increase);

    // --- controls ----------------------------------------------------------------
    void HomeBtnHandle();
    void PausedWinClose(const Value& Type);
    void SoundBtnHandle();

    // --- release -----------------------------------------------------------------
    void DisposeEvent();
    void DisposeLevel();
    void Dispose();

    // --- IGamePage -----------------------------------------------------------------
    Tavolin::Core::Display::DisplayObjectContainer& pageObject() override;
    GameChannel& gameChannel() override { return _channel; }
    Tavolin::Core::Display::Sprite* gameArea() override { return _gameArea.get(); }
    Tavolin::Core::Display::Sprite* shootingArm() override { return _shootingArm.get(); }
    upcomingBubble* upcomingBubbleAt(int number) override;
    Timeout* timeoutObject() override { return _timeoutObject.get(); }
    SoundBase* soundPlayer() override;
    upcomingBubble* CreateSymbolBubble() override;

    GameLogic* gameLogic() const { return _gameLogic.get(); }
    GameView* gameView() const { return _gameView.get(); }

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

    std::string currentBubble_link = "upcomingBubble";
    std::string Timeout_link = "Timeout";
    std::string popScore_link = "PopScore";
    std::string PausedWin_link = "PausedWin";
    std::string LevelClear_link = "LevelClear";
    std::string levelfail_link = "levelfail";
    std::string LevelTip_link = "LevelTip";

    Handle<upcomingBubble> currentBubble;
    // upcomingBubble1 .. upcomingBubble6.
    std::array<Handle<upcomingBubble>, NUM_ROW_GRAPHICS> upcomingBubbles;
    DynamicObjectRef gameplayConstants;

    Handle<Tavolin::Core::Display::DisplayObject> frameControl;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> particleSprite;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> TimerParent;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> ScoreParent;

    Handle<PausedWin> PausedWin_Object;
    Handle<LevelClear> LevelClear_Object;
    Handle<levelfail> levelfail_object;
    Handle<LevelTip> LevelTip_Object;

protected:
    void onBind(const Hashtable& fields) override;

private:
    class Channel final : public PageChannel {
    public:
        explicit Channel(MainPage& page) : PageChannel(page.node()), page_(&page) {}
        Tavolin::Core::Utils::RandomSource& random() override;
        void stopMoveTweens() override;

    protected:
        Tavolin::Core::Display::DisplayObject* frameControlObject() const override;

    private:
        MainPage* page_;
    };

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

    Channel _channel{*this};
    Handle<Tavolin::Core::Display::Sprite> _gameArea;
    Handle<Tavolin::Core::Display::Sprite> _shootingArm;
    Handle<Timeout> _timeoutObject;
    std::unique_ptr<GameLogic> _gameLogic;
    std::unique_ptr<GameView> _gameView;
    int _level = 0;
    int _score = 0;
};
