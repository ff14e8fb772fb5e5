// The playing page's kept run: saved at every rest of the shot, continued
// from the menu, dropped when the series ends.
#include <cstdint>
#include <ctime>
#include <string>

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "data/GameData.hpp"
#include "effects/GameScoreScript.hpp"
#include "game/GameLogic.hpp"
#include "game/GameMessage.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "shell/MenuPage.hpp"

using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

static_assert(std::string_view(MainPage::CONTINUE_PARA) == RunStore::CONTINUE_PARA);
static_assert(std::string_view(MainPage::START_LEVEL_PARA) == MenuPage::START_LEVEL_PARA);

void MainPage::saveRun() {
    const GameLogic* logic = gameLogic();
    if (!logic || logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) return;
    _restRun.refill(*logic, _dealRandom);
    RunStore(GameData::getInstance().prefs()).save(_restRun, _restRunText);
}

void MainPage::keepRunAtLevelEnd(bool won) {
    RunStore store(GameData::getInstance().prefs());
    if (!won) {
        // The series is over: "again" starts a new one, stored when its
        // level begins. The run enters the table of the best runs at once,
        // under the name last used, so a game closed now loses nothing; the
        // name entry then asks whose it is.
        store.clear();
        GameData& data = GameData::getInstance();
        const int score = gameLogic() ? gameLogic()->score() : _score;
        const Engine::ScoreEntry run{data.playerName(), score, _level, static_cast<std::int64_t>(std::time(nullptr))};
        _enteredPlace = data.scoreTable().offer(run);
        if (_enteredPlace >= 0) _enteredRun = run;
        return;
    }
    store.save(SavedRun::atLevelStart(_level + 1, gameLogic() ? gameLogic()->score() : _score, _dealRandom));
}

bool MainPage::continueRun() {
    std::optional<SavedRun> run = RunStore(GameData::getInstance().prefs()).load();
    if (!run) return false;
    _dealRandom.restoreState(run->random);
    _score = run->score;
    if (GameScoreScript* digits = scoreNum.get()) digits->ReInit(run->score);
    if (run->levelStart) {
        // Won the level before: the next one opens with its banner, as it
        // would have.
        _level = run->level - 1;
        if (GameScoreScript* digits = levelNum.get()) digits->ReInit(_level);
        showNextLevelTip();
        return true;
    }
    level(run->level);
    _assembly.build(_level, _score);
    _assembly.channel().addEventListener(GameMessage::NOTIFY_GAME_OVER, handler<&MainPage::HandleGameOver>(this));
    _assembly.channel().addEventListener(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED, handler<&MainPage::saveRun>(this));
    if (GameLogic* logic = gameLogic()) logic->startFrom(run->field);
    Log::message("Continuing the saved run at level " + std::to_string(_level) + " with " +
                 std::to_string(_score) + " points");
    return true;
}

void MainPage::startAtLevel(const Value& level) {
    if (level.isEmpty()) return;
    const int furthest = RunStore(GameData::getInstance().prefs()).furthestLevel();
    const int n = level.is(Value::Kind::Int) ? level.asInt() : 0;
    if (n < 1 || n > furthest) {
        Log::warning("MainPage: no start at level " + (level.is(Value::Kind::Int) ? std::to_string(n) : "(not a whole number)") +
                     ", only levels 1 to " + std::to_string(furthest) + " have been reached; level 1 starts");
        return;
    }
    // The banner's step to the next level lands on n; the level display
    // shows the level before without counting up to it.
    _level = n - 1;
    if (GameScoreScript* digits = levelNum.get()) digits->ReInit(_level);
}
