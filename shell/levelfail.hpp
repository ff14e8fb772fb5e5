#pragma once
// The level-failed window: the series score, "play again" and "Back menu".
// It slides in from the right and out to the right, and tells the page
// "levelLostWinClose" with "again" or "menu" once it is out.
//
// Template fields: "scoreNum" (a node with a GameScoreScript), "againBtn",
// "menuBtn" (button nodes), "againTxt", "menuTxt" (caption holders).
#include <string_view>

#include "shell/WindowsBase.hpp"

class GameScoreScript;
namespace Tavolin::Core::Display {
class SimpleButton;
}

class levelfail : public WindowsBase {
public:
    explicit levelfail(Engine::Node& node) : WindowsBase(node) {}

    Handle<GameScoreScript> scoreNum;
    Handle<Tavolin::Core::Display::SimpleButton> againBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> againTxt;
    Handle<Tavolin::Core::Display::SimpleButton> menuBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> menuTxt;
    int levelNum = 0;

    void init(int _levelNum, int score);
    void againHandle();
    void menuHandle();
    void WindowsIn(std::string_view para) override;
    void WindowsOut(std::string_view Type) override;

    // Hides the cross-promotion banner, then the base Dispose.
    void Dispose();
    void windowDispose() override { levelfail::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;
};
