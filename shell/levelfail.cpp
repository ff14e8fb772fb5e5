#include "shell/levelfail.hpp"

#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;

void levelfail::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    scoreNum = boundPart<GameScoreScript>(fields, "scoreNum", "levelfail");
    againBtn = boundPart<SimpleButton>(fields, "againBtn", "levelfail");
    againTxt = boundPart<DisplayObjectContainer>(fields, "againTxt", "levelfail");
    menuBtn = boundPart<SimpleButton>(fields, "menuBtn", "levelfail");
    menuTxt = boundPart<DisplayObjectContainer>(fields, "menuTxt", "levelfail");
}

void levelfail::init(int _levelNum, int score) {
    levelNum = _levelNum;
    if (GameScoreScript* digits = scoreNum.get()) {
        digits->init();
        digits->setNumber(score);
    }
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    AddButton(againBtn.get(), againTxt.get(), "play again");
    AddButton(menuBtn.get(), menuTxt.get(), "Back menu");
    Init(0, nullptr);
}

void levelfail::WindowsIn(std::string_view) {
    PageParts::onMouseUp<&levelfail::againHandle>(*this, againBtn.get(), true);
    PageParts::onMouseUp<&levelfail::menuHandle>(*this, menuBtn.get(), true);
    EntryExtras(levelNum, 9, 8, 7);
}

void levelfail::againHandle() {
    if (leaving()) return;
    PlayButtonSound();
    HideWindow("again");
}

void levelfail::menuHandle() {
    if (leaving()) return;
    PlayButtonSound();
    HideWindow("menu");
}

void levelfail::WindowsOut(std::string_view Type) {
    const Value type(Type);
    tellPage("levelLostWinClose", &type);
}

void levelfail::Dispose() {
    if (display_mc_deleted) return;
    Stage* stage = Stage::of(*this);
    if (FlowAds* banner = stage ? stage->FlowAdsObject() : nullptr) banner->HideFlowAds();
    WindowsBase::Dispose();
}
