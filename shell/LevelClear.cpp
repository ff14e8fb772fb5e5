#include "shell/LevelClear.hpp"

#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/ParaReader.hpp"
#include "display/SimpleButton.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/services/HostActivity.hpp"
#include "platform/FlowAds.hpp"
#include "shell/PageParts.hpp"
#include "shell/Stage.hpp"

using Tavolin::Core::Display::DisplayObjectContainer;
using Tavolin::Core::Display::SimpleButton;
namespace Para = Tavolin::Core::Display::Para;

void LevelClear::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    scoreNum = Para::part<GameScoreScript>(fields, "LevelClear", "scoreNum");
    nextBtn = Para::part<SimpleButton>(fields, "LevelClear", "nextBtn");
    nextTxt = Para::part<DisplayObjectContainer>(fields, "LevelClear", "nextTxt");
    rankBtn = Para::part<SimpleButton>(fields, "LevelClear", "rankBtn");
    rankTxt = Para::part<DisplayObjectContainer>(fields, "LevelClear", "rankTxt");
}

void LevelClear::init(int _levelNum, int score) {
    levelNum = _levelNum;
    PageParts::showNumber(scoreNum.get(), score);
    openSliding({nextBtn.get(), nextTxt.get(), "next level"}, {rankBtn.get(), rankTxt.get(), "leaderboard"});
}

void LevelClear::WindowsIn(std::string_view) {
    PageParts::onMouseUp<&LevelClear::nextHandle>(*this, nextBtn.get(), true);
    PageParts::onMouseUp<&LevelClear::rankHandle>(*this, rankBtn.get(), true);
    EntryExtras(levelNum, 9, 7, 6);
}

void LevelClear::nextHandle() {
    if (pressAccepted()) HideWindow("next");
}

void LevelClear::rankHandle() {
    if (!pressAccepted()) return;
    // Where the host has no leaderboard of its own, the table of the best
    // runs is the leaderboard: its page. The series is kept at the next
    // level's start, to continue from the menu. (A scene without services
    // knows no host: the bridge is asked, as everywhere else.)
    const Engine::Scene& scene = node().scene();
    Stage* stage = Stage::of(*this);
    if (stage && scene.hasServices() && !scene.services().host.ownLeaderboard()) {
        stage->GoToPage(GameConfig::HIGH_INDEX);
        return;
    }
    GameData::getInstance().ShowLeaderBoard();
}

void LevelClear::WindowsOut(std::string_view Type) {
    tellPage("levelNextWinClose", Type);
}

void LevelClear::Dispose() {
    if (display_mc_deleted) return;
    if (FlowAds* banner = stageBanner(); banner && banner->loadAds) banner->ShowApp(false);
    WindowsBase::Dispose();
}
