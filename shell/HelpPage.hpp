#pragma once
// The help page: one block of instructions and a button back to the menu.
// Labels and layout are made once in OnInit, the button is wired on the
// first OnShow, which also offers a pop-up. The instructions' rows end only
// between words (PageParts::Rows::BetweenWords); they describe the controls
// as they are: the pointer's drag and release, the keys, the swap, the
// miss counter and how a level is lost.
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
    // One topic a row group: "@" starts a new row (and the rows of a topic
    // break between words only).
    static constexpr std::string_view INSTRUCTIONS =
        "Clear all the bubbles from the board. "
        "Drag anywhere on the field to aim (the arrow points the way) and release to shoot. "
        "Three or more of one colour together burst, and the bubbles they held up fall: the more at one shot, "
        "the more points.@"
        "Press the next bubble to swap it with the one at the launcher. "
        "Keys: left and right aim, space shoots, Tab or S swaps, Escape or P pauses.@"
        "The bubbles left of the launcher count the misses left: each miss bursts one, and with none left a new "
        "row is pushed in. A bubble in the last row loses the level.";

    // The instructions' letters: smaller and closer than a label's, so the
    // whole text fits on the panel above the back button.
    static constexpr float MSG_SCALE = 0.66f;
    static constexpr float MSG_ROW_WIDTH = 415;
    static constexpr float MSG_ROW_HEIGHT = 22;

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
