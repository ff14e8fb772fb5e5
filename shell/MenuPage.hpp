#pragma once
// The menu: continue (only while a run is kept), play, high score, help and
// quit buttons, and the settings and sound buttons in the bottom bar. Labels and layout are made once in OnInit, the buttons
// are wired once on the first OnShow; every handler plays the button sound
// first. Quit asks the backend to end the game, as closing the window does
// (the keys' way back on this page, see the template's "keyBack").
//
// Start level. Once a run has gone past level 1 ("FurthestLevel", see
// game/SavedRun.hpp) the play button starts a new run at a level of the
// player's choice, 1 up to the furthest: two arrow buttons beside it step
// the level down and up (wrapping round, so the furthest is one step down
// from 1), and so do the left and right keys while the focus is on it; its
// label says "play level N". Without such a run the arrows are off and the
// button reads "play game". A run started at level N is a new run like any
// other: the game page gets "startLevel" N (START_LEVEL_PARA) and the kept
// run is left to the game page, exactly as for level 1.
//
// Settings. The settings button opens the settings window
// (shell/SettingsWin.hpp) over the page; while it is open the page's keys go
// to it, and it is disposed when it says "SettingsWinClose".
//
// Template fields (nodes of the copy): "buttomkuang", "buttomIcon"
// (display objects), "SoundBtn" (tween button), "SoundX" (the sound-off
// mark, any node), "ContinueButton", "PlayButton", "HighScoreButton",
// "HelpButton", "QuitButton", "SettingsButton", "LevelDownButton",
// "LevelUpButton" (buttons), "ContinueTxt", "PlayTxt",
// "HighScoreTxt", "HelpTxt", "QuitTxt" (display containers for the labels),
// "SettingsWin_link" (the window's template name, default "SettingsWin").
#include <string>

#include "core/Object.hpp"
#include "shell/PageInterface.hpp"

class SettingsWin;
namespace Tavolin::Core::Fonts {
class ImageText;
}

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
    Handle<Tavolin::Core::Display::SimpleButton> SettingsButton;
    Handle<Tavolin::Core::Display::SimpleButton> LevelDownButton;
    Handle<Tavolin::Core::Display::SimpleButton> LevelUpButton;
    std::string SettingsWin_link = "SettingsWin";

    // The game page's parameter: the level a new run starts at.
    static constexpr const char* START_LEVEL_PARA = "startLevel";

    void OnInit(int PAGE_INDEX) override;
    void OnShow(const Hashtable& Para) override;
    void pageDispose() override { MenuPage::Dispose(); }

    void SoundBtnHandle();
    void ContinueHandle();
    void PlayHandle();
    void HighHandle();
    void HelpHandle();
    void QuitHandle();
    bool platformCanQuit();
    void SettingsHandle();
    void LevelDownHandle();
    void LevelUpHandle();
    void SettingsWinClose(const Value& Type);

    // The level the play button starts at, and the highest it offers.
    int startLevel() const { return startLevel_; }
    int furthestLevel() const { return furthest_; }
    // The settings window while it is open.
    SettingsWin* settingsWindow() const;

    bool OnKey(const Engine::KeyEvent& event) override;
    const Engine::MessageTable* messages() const override;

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
    // The start level one step down (-1) or up (+1), wrapping round within
    // 1..furthest, and the play button's label for it.
    void stepStartLevel(int direction);
    void showPlayLabel();

    int furthest_ = 1;
    int startLevel_ = 1;
    Handle<Tavolin::Core::Fonts::ImageText> playLabel_;
    Handle<SettingsWin> settings_;
};
