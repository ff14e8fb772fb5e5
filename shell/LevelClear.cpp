#include "shell/LevelClear.hpp"

#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;

void LevelClear::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    scoreNum = boundPart<GameScoreScript>(fields, "scoreNum", "LevelClear");
    nextBtn = boundPart<SimpleButton>(fields, "nextBtn", "LevelClear");
    nextTxt = boundPart<DisplayObjectContainer>(fields, "nextTxt", "LevelClear");
    rankBtn = boundPart<SimpleButton>(fields, "rankBtn", "LevelClear");
    rankTxt = boundPart<DisplayObjectContainer>(fields, "rankTxt", "LevelClear");
}

void LevelClear::init(int _levelNum, int score) {
    levelNum = _levelNum;
    if (GameScoreScript* digits = scoreNum.get()) {
        digits->init();
        digits->setNumber(score);
    }
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    AddButton(nextBtn.get(), nextTxt.get(), "next level");
    AddButton(rankBtn.get(), rankTxt.get(), "leaderboard");
    Init(0, nullptr);
}

void LevelClear::WindowsIn(std::string_view) {
    PageParts::onMouseUp<&LevelClear::nextHandle>(*this, nextBtn.get(), true);
    PageParts::onMouseUp<&LevelClear::rankHandle>(*this, rankBtn.get(), true);
    EntryExtras(levelNum, 9, 7, 6);
}

void LevelClear::nextHandle() {
    if (leaving()) return;
    PlayButtonSound();
    HideWindow("next");
}

void LevelClear::rankHandle() {
    if (leaving()) return;
    PlayButtonSound();
    GameData::getInstance().ShowLeaderBoard();
}

void LevelClear::WindowsOut(std::string_view Type) {
    const Value type(Type);
    tellPage("levelNextWinClose", &type);
}

void LevelClear::Dispose() {
    if (display_mc_deleted) return;
    Stage* stage = Stage::of(*this);
    if (FlowAds* banner = stage ? stage->FlowAdsObject() : nullptr; banner && banner->loadAds) banner->ShowApp(false);
    WindowsBase::Dispose();
}
