#pragma once
// The high-score page: the best score of the current score mode (read once,
// when the page is made), under it the table of the ten best runs (rank,
// name, score, level; the player's own best in gold), the leaderboard
// button (only where the host has a leaderboard of its own: elsewhere the
// table is the leaderboard), the sound switch and a button back to the
// menu. Labels and layout are made once in OnInit, the
// buttons are wired on the first OnShow, which also offers a pop-up.
//
// Template fields (nodes of the copy): "buttomkuang", "buttomIcon"
// (display objects), "SoundBtn" (tween button), "SoundX" (the sound-off
// mark, any node), "HighNum" (score display), "RankButton", "MenuButton"
// (buttons), "RankTxt", "MenuTxt" (display containers for the labels),
// "ScoreRows" (the display container the table's rows go in, its top
// centre).
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "shell/PageInterface.hpp"

class GameScoreScript;
namespace Tavolin::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
class TweenButton;
}  // namespace Tavolin::Core::Display

class HighPage : public PageInterface {
public:
    explicit HighPage(Engine::Node& node) : PageInterface(node) {}

    Handle<Tavolin::Core::Display::DisplayObject> buttomkuang;
    Handle<Tavolin::Core::Display::DisplayObject> buttomIcon;
    Handle<Tavolin::Core::Display::TweenButton> SoundBtn;
    Handle<Engine::Node> SoundX;
    Handle<GameScoreScript> HighNum;
    Handle<Tavolin::Core::Display::SimpleButton> RankButton;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> RankTxt;
    Handle<Tavolin::Core::Display::SimpleButton> MenuButton;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> MenuTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> ScoreRows;

    // Design units between two rows of the table.
    static constexpr float ROW_HEIGHT = 24;
    // Characters of a name the table shows.
    static constexpr std::size_t NAME_CHARS = 12;
    // What each row shows, best first: rank, name, score and level, "|"
    // between them (the table is made once, when the page is made).
    std::vector<std::string> tableRows;
    // The row of the player's own best (-1: none in the table).
    int ownRow = -1;

    // A name as the table's letters show it: at most NAME_CHARS characters;
    // the text layout's line break "@" as a blank (any character the font
    // has not shows as a blank there).
    static std::string shownName(std::string_view name);

    void OnInit(int PAGE_INDEX) override;
    void OnShow(const Hashtable& Para) override;
    void pageDispose() override { HighPage::Dispose(); }

    void SoundBtnHandle();
    void RankHandle();
    void MenuHandle();

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;

private:
    // The handlers on their buttons' "mouseup" (on), or off them.
    void wireButtons(bool on);
    void showTable();
};
