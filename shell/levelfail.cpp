/*
 * Binds the template's parts, fills in the score and captions, and turns a press on either button
 * into a word for the page. onBind has to run before init and WindowsIn, which use the handles it
 * fills. A press passes pressAccepted, then HideWindow starts the exit with "again" or "menu", and
 * WindowsOut hands its Type on to the page.
 */
#include "shell/levelfail.hpp"

#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
namespace Para = Tavolin::Core::Display::Para;

void levelfail::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    scoreNum = Para::part<GameScoreScript>(fields, "levelfail", "scoreNum");
    againBtn = Para::part<SimpleButton>(fields, "levelfail", "againBtn");
    againTxt = Para::part<DisplayObjectContainer>(fields, "levelfail", "againTxt");
    menuBtn = Para::part<SimpleButton>(fields, "levelfail", "menuBtn");
    menuTxt = Para::part<DisplayObjectContainer>(fields, "levelfail", "menuTxt");
}

void levelfail::init(int _levelNum, int score) {
    levelNum = _levelNum;
    PageParts::showNumber(scoreNum.get(), score);
    openSliding({againBtn.get(), againTxt.get(), "play again"}, {menuBtn.get(), menuTxt.get(), "Back menu"});
}

void levelfail::WindowsIn(std::string_view) {
    // Attached here and not in init, so a press made before WindowsIn runs reaches neither
    // handler.
    PageParts::onMouseUp<&levelfail::againHandle>(*this, againBtn.get(), true);
    PageParts::onMouseUp<&levelfail::menuHandle>(*this, menuBtn.get(), true);
    EntryExtras(levelNum, 9, 8, 7);
}

void levelfail::againHandle() {
    if (pressAccepted()) HideWindow("again");
}

void levelfail::menuHandle() {
    if (pressAccepted()) HideWindow("menu");
}

void levelfail::WindowsOut(std::string_view Type) {
    tellPage("levelLostWinClose", Type);
}

void levelfail::Dispose() {
    // Once the flag is set, a repeated call leaves the banner and the base alone.
    if (display_mc_deleted) return;
    // stageBanner may give null, and then only the base part runs.
    if (FlowAds* banner = stageBanner()) banner->HideFlowAds();
    WindowsBase::Dispose();
}
