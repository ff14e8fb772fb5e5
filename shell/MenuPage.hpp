#pragma once
// The menu: continue (only while a run is kept), play, high score, help and
// quit buttons, and the sound switch in the bottom bar. Labels and layout are made once in OnInit, the buttons
// are wired once on the first OnShow; every handler plays the button sound
// first. Quit asks the backend to end the game, as closing the window does
// (the keys' way back on this page, see the template's "keyBack").
//
// Template fields (nodes of the copy): "buttomkuang", "buttomIcon"
// (display objects), "SoundBtn" (tween button), "SoundX" (the sound-off
// mark, any node), "ContinueButton", "PlayButton", "HighScoreButton",
// "HelpButton", "QuitButton" (buttons), "ContinueTxt", "PlayTxt",
// "HighScoreTxt", "HelpTxt", "QuitTxt" (display containers for the labels).
#include "core/Object.hpp"
#include "shell/PageInterface.hpp"

namespace Tavolin::Core::Display {
class DisplayObject;
class DisplayObjectContainer;
class SimpleButton;
class TweenButton;
}  // namespace Tavolin::Core::Display

class MenuPage : public PageInterface {
public:
    explicit MenuPage(Engine::Node& node) : PageInterface(node) {}

    Handle<Tavolin::Core::Display::DisplayObject> buttomkuang;
    Handle<Tavolin::Core::Display::DisplayObject> buttomIcon;
    Handle<Tavolin::Core::Display::TweenButton> SoundBtn;
    Handle<Engine::Node> SoundX;
    Handle<Tavolin::Core::Display::SimpleButton> ContinueButton;
    Handle<Tavolin::Core::Display::SimpleButton> PlayButton;
    Handle<Tavolin::Core::Display::SimpleButton> HighScoreButton;
    Handle<Tavolin::Core::Display::SimpleButton> HelpButton;
    Handle<Tavolin::Core::Display::SimpleButton> QuitButton;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> ContinueTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> PlayTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> HighScoreTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> HelpTxt;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> QuitTxt;

    void OnInit(int PAGE_INDEX) override;
    void OnShow(const Hashtable& Para) override;
    void pageDispose() override { MenuPage::Dispose(); }

    void SoundBtnHandle();
    void ContinueHandle();
    void PlayHandle();
    void HighHandle();
    void HelpHandle();
    void QuitHandle();

    void Dispose();

protected:
    void onBind(const Hashtable& fields) override;

private:
    // The column of main buttons: with a kept run the continue button
    // heads it and the others close up below; without one the column is as
    // made (and OnInit puts the continue button off, so the keys pass it
    // over).
    void layoutColumn(bool withContinue);
    // The handlers on their buttons' "mouseup" (on), or off them.
    void wireButtons(bool on);
};
