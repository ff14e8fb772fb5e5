#include "shell/PausedWin.hpp"

#include "display/SimpleButton.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;

void PausedWin::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    resumeBtn = boundPart<SimpleButton>(fields, "resumeBtn", "PausedWin");
    resumeTxt = boundPart<DisplayObjectContainer>(fields, "resumeTxt", "PausedWin");
    menuBtn = boundPart<SimpleButton>(fields, "menuBtn", "PausedWin");
    menuTxt = boundPart<DisplayObjectContainer>(fields, "menuTxt", "PausedWin");
}

void PausedWin::init(int _levelNum) {
    levelNum = _levelNum;
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    AddButton(resumeBtn.get(), resumeTxt.get(), "Resume");
    AddButton(menuBtn.get(), menuTxt.get(), "Back menu");
    Init(0, nullptr);
}

void PausedWin::WindowsIn(std::string_view) {
    PageParts::onMouseUp<&PausedWin::rsumeHandle>(*this, resumeBtn.get(), true);
    PageParts::onMouseUp<&PausedWin::menuHandle>(*this, menuBtn.get(), true);
    EntryExtras(levelNum, 9, 7, 6);
}

void PausedWin::rsumeHandle() {
    if (leaving()) return;
    PlayButtonSound();
    HideWindow("resume");
}

void PausedWin::menuHandle() {
    if (leaving()) return;
    PlayButtonSound();
    HideWindow("menu");
}

void PausedWin::WindowsOut(std::string_view Type) {
    const Value type(Type);
    tellPage("PausedWinClose", &type);
}

void PausedWin::Dispose() {
    if (display_mc_deleted) return;
    Stage* stage = Stage::of(*this);
    if (FlowAds* banner = stage ? stage->FlowAdsObject() : nullptr) banner->HideFlowAds();
    WindowsBase::Dispose();
}
