/*
 * Runs the pause window from its template to the answer the page receives. The bound parts are
 * handed to the base for the slide in, the buttons get their handlers in WindowsIn, and an
 * accepted press starts the exit with a name that WindowsOut passes on to the page.
 */
#include "shell/PausedWin.hpp"

#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
namespace Para = Tavolin::Core::Display::Para;

void PausedWin::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    resumeBtn = Para::part<SimpleButton>(fields, "PausedWin", "resumeBtn");
    resumeTxt = Para::part<DisplayObjectContainer>(fields, "PausedWin", "resumeTxt");
    menuBtn = Para::part<SimpleButton>(fields, "PausedWin", "menuBtn");
    menuTxt = Para::part<DisplayObjectContainer>(fields, "PausedWin", "menuTxt");
}

void PausedWin::init(int _levelNum) {
    levelNum = _levelNum;
    openSliding({resumeBtn.get(), resumeTxt.get(), "Resume"}, {menuBtn.get(), menuTxt.get(), "Back menu"});
}

void PausedWin::WindowsIn(std::string_view) {
    // The handlers are attached here and not in init, so opening the window does not by itself
    // make the buttons answer.
    PageParts::onMouseUp<&PausedWin::rsumeHandle>(*this, resumeBtn.get(), true);
    PageParts::onMouseUp<&PausedWin::menuHandle>(*this, menuBtn.get(), true);
    EntryExtras(levelNum, 9, 7, 6);
}

void PausedWin::rsumeHandle() {
    // The name given here is the one the page gets with "PausedWinClose".
    if (pressAccepted()) HideWindow("resume");
}

void PausedWin::menuHandle() {
    if (pressAccepted()) HideWindow("menu");
}

void PausedWin::WindowsOut(std::string_view Type) {
    tellPage("PausedWinClose", Type);
}

void PausedWin::Dispose() {
    // A repeated call stops here and leaves the stage's banner alone.
    if (display_mc_deleted) return;
    if (FlowAds* banner = stageBanner()) banner->HideFlowAds();
    WindowsBase::Dispose();
}
