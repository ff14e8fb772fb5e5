#pragma once
// The help page: one block of instructions and a button back to the menu.
// Labels and layout are made once in OnInit, the button is wired on the
// first OnShow, which also offers a pop-up.
//
// Template fields (nodes of the copy): "buttomkuang", "buttomIcon"
// (display objects), "MenuButton" (button), "MenuTxt" and "Msg" (display
// containers for the label and the instructions).
#include <string_view>

#include "core/Object.hpp"
#include "shell/PageInterface.hpp"

namespace Tavolin::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
}  // namespace Tavolin::Core::Display

class HelpPage : public PageInterface {
public:
    static constexpr std::string_view INSTRUCTIONS =
        "Your goal is to clear all the bubbles from the board, Point screen to where you want the next bubble to "
        "go(the arrow at the bottom will indicate that direction), and click to fire the shot. when three or more of "
        "the same color come together, they all explode.The more bubbles blow up at one shot, the increasingly more "
        "points you gain.";

    explicit HelpPage(Engine::Node& node) : PageInterface(node) {}

    Handle<Tavolin::Core::Display::DisplayObject> buttomkuang;
    Handle<Tavolin::Core::Display::DisplayObject> buttomIcon;
    Handle<Tavolin::Core::Display::SimpleButton> MenuButton;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> MenuTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> Msg;

    void OnInit(int PAGE_INDEX) override;
    void OnShow(const Hashtable& Para) override;
    void pageDispose() override { HelpPage::Dispose(); }

    void MenuHandle();

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;
};
