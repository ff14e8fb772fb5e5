#pragma once
// The pause window of the playing page: "Resume" and "Back menu". It slides
// in from the right and out to the right, and tells the page
// "PausedWinClose" with "resume" or "menu" once it is out.
//
// Template fields: "resumeBtn", "menuBtn" (button nodes), "resumeTxt",
// "menuTxt" (caption holders, display containers).
#include <string_view>

#include "shell/WindowsBase.hpp"

namespace Tavolin::Core::Display {
class SimpleButton;
}

class PausedWin : public WindowsBase {
public:
    explicit PausedWin(Engine::Node& node) : WindowsBase(node) {}

    Handle<Tavolin::Core::Display::SimpleButton> resumeBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> resumeTxt;
    Handle<Tavolin::Core::Display::SimpleButton> menuBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> menuTxt;
    int levelNum = 0;

    void init(int _levelNum);
    void rsumeHandle();
    void menuHandle();
    void WindowsIn(std::string_view para) override;
    void WindowsOut(std::string_view Type) override;

    // Hides the cross-promotion banner, then the base Dispose.
    void Dispose();
    void windowDispose() override { PausedWin::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;
};
