#pragma once
// The settings window of the menu: music and effects volumes (a step down
// and a step up each, the value between), the aim guide and full screen
// (a button each showing "ON" or "OFF"), and a close button. Every change
// is stored and applied at once (shell/PlayerSettings.hpp): the stage's
// players take a new volume while they play, the backend a new full-screen
// state. It grows in, shrinks out, and tells the page "SettingsWinClose"
// with "close" once it is out.
//
// While it is open nothing behind it can be pressed: the template gives the
// window's own node a collider over the whole screen, below the window's
// buttons (they are nearer).
//
// Keys (the page hands them over first, OnKey): with the focus ring shown,
// up and down (keys or d-pad) go from row to row; left and right step the
// focused volume down or up (the ring goes to that step's button) or switch
// the focused aim-guide or full-screen row. Everything else is the focus
// ring's: Tab through every button, Enter / A presses, Escape / B closes
// (the template's "keyBack").
//
// Template fields: "musicDownBtn", "musicUpBtn", "effectsDownBtn",
// "effectsUpBtn", "aimBtn", "fullBtn", "closeBtn" (buttons), "musicTxt",
// "musicNum", "effectsTxt", "effectsNum", "aimTxt", "aimState", "fullTxt",
// "fullState", "closeTxt", "titleTxt" (caption holders, display
// containers; the title's holder is scaled up on the template).
#include <array>
#include <string_view>

#include "core/Object.hpp"
#include "engine/KeyEvent.hpp"
#include "shell/PlayerSettings.hpp"
#include "shell/WindowsBase.hpp"

namespace Tavolin::Core::Display {
class SimpleButton;
}
namespace Tavolin::Core::Fonts {
class ImageText;
}

class SettingsWin : public WindowsBase {
public:
    // A fixed id: the menu opens one at a time (ContainWindow).
    static constexpr int WindowId = FIXED_ID_BASE + 10;
    static constexpr std::string_view CLOSE_MESSAGE = "SettingsWinClose";

    explicit SettingsWin(Engine::Node& node) : WindowsBase(node) {}

    using Button = Handle<Tavolin::Core::Display::SimpleButton>;
    using Holder = Handle<Tavolin::Core::Display::DisplayObjectContainer>;
    Button musicDownBtn, musicUpBtn, effectsDownBtn, effectsUpBtn, aimBtn, fullBtn, closeBtn;
    Holder musicTxt, musicNum, effectsTxt, effectsNum, aimTxt, aimState, fullTxt, fullState, closeTxt, titleTxt;

    // Captions from the stored settings, then the entry.
    void init();
    void WindowsIn(std::string_view para) override;
    void WindowsOut(std::string_view Type) override;

    void musicDownHandle();
    void musicUpHandle();
    void effectsDownHandle();
    void effectsUpHandle();
    void aimHandle();
    void fullHandle();
    void closeHandle();

    // The keys of the rows (above); true when the key was used here.
    bool OnKey(const Engine::KeyEvent& event);
    // The keys that step a value: -1 for left (key or d-pad), +1 for right,
    // 0 for any other.
    static int sideOf(Engine::Key key);

    void Dispose();
    void windowDispose() override { SettingsWin::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;

private:
    void stepVolume(PlayerSettings::Channel channel, int direction);
    // The value captions as the settings are now.
    void showValues();
    void wireButtons(bool on);
    PlayerSettings settings() const;
    // Rows of the keys, top to bottom: the buttons of each row in order.
    struct Row {
        Tavolin::Core::Display::SimpleButton* first;
        Tavolin::Core::Display::SimpleButton* second;  // null: a one-button row
    };
    std::array<Row, 5> rows();
    int rowOf(const Tavolin::Core::Display::SimpleButton* button);
    void focus(Tavolin::Core::Display::SimpleButton* button);

    Handle<Tavolin::Core::Fonts::ImageText> musicValue_, effectsValue_, aimValue_, fullValue_;
};
