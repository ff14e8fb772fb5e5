/*
 * Ties each behaviour class of the shell to the text name under which scene data asks for it.
 */
#include "shell/ShellTypes.hpp"

#include "engine/BehaviourTypes.hpp"
#include "platform/FlowAds.hpp"
#include "shell/HelpPage.hpp"
#include "shell/HighPage.hpp"
#include "shell/LevelClear.hpp"
#include "shell/LevelTip.hpp"
#include "shell/MenuPage.hpp"
#include "shell/NameEntry.hpp"
#include "shell/PausedWin.hpp"
#include "shell/SettingsWin.hpp"
#include "shell/Popup.hpp"
#include "shell/PopupParts.hpp"
#include "shell/Stage.hpp"
#include "shell/Tip.hpp"
#include "shell/levelfail.hpp"
#include "tween/TweenButton.hpp"

// The strings must match the scene data letter for letter, odd spellings such as "winButtomButton"
// included. A class can be renamed freely as long as its string stays.
void registerShellTypes(Engine::BehaviourTypes& types) {
    // The pages' sound switch; the button lives with the tween engine it
    // slides with.
    types.add<Tavolin::Core::Display::TweenButton>("TweenButton");
    // Scenes name the derived GameStage; code that looks for the stage casts to Stage, which it
    // also satisfies.
    types.add<GameStage>("GameStage");
    types.add<MenuPage>("MenuPage");
    types.add<HelpPage>("HelpPage");
    types.add<HighPage>("HighPage");
    types.add<PausedWin>("PausedWin");
    types.add<SettingsWin>("SettingsWin");
    types.add<LevelClear>("LevelClear");
    types.add<levelfail>("levelfail");
    types.add<LevelTip>("LevelTip");
    types.add<NameEntry>("NameEntry");
    types.add<Tavolin::Core::Window::Tip>("Tip");
    types.add<Popup>("Popup");
    types.add<wintop>("wintop");
    types.add<wintopMess>("wintopMess");
    types.add<wincenterbutton>("wincenterbutton");
    types.add<winButtomButton>("winButtomButton");
    types.add<winImageload>("winImageload");
    types.add<FlowAds>("FlowAds");
}
