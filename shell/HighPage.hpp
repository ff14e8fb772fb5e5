#pragma once
// The high-score page: the best score of the current score mode (read once,
// when the page is made), the leaderboard button, the sound switch and a
// button back to the menu. Labels and layout are made once in OnInit, the
// buttons are wired on the first OnShow, which also offers a pop-up.
//
// Template fields (nodes of the copy): "buttomkuang", "buttomIcon"
// (display objects), "SoundBtn" (tween button), "SoundX" (the sound-off
// mark, any node), "HighNum" (score display), "RankButton", "MenuButton"
// (buttons), "RankTxt", "MenuTxt" (display containers for the labels).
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
};
