#pragma once
// A run of the series played headless with the playing page's keeping rule:
// every rest of the shot stored, a won level stored as the next level's
// start (and that level begun), a lost level's run dropped (and the series
// begun again at the first level). The shots' angles depend only on the seed
// and the number of shots fired so far, so a run continued from a stored
// point fires the same shots a run without the break would have.
#include <functional>
#include <memory>
#include <optional>

#include "core/EventHandler.hpp"
#include "core/Object.hpp"
#include "game/GameMessage.hpp"
#include "game/SavedRun.hpp"
#include "tests/game/GameFixture.hpp"

class RunPlayer : public Object {
public:
    // Each stored run, or nullopt when the run was dropped, in order, after
    // the store has it.
    using Kept = std::function<void(const std::optional<SavedRun>&)>;

    RunPlayer(Engine::Prefs& prefs, std::uint64_t seed, int firstLevel = 2)
        : channel(seed), store_(prefs), seed_(seed), firstLevel_(firstLevel) {
        channel.addEventListener(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED,
                                 Tavolin::Core::Events::handler<&RunPlayer::rest>(this));
    }
    ~RunPlayer() override {
        channel.removeEventListener(GameMessage::NOTIFY_UPCOMING_BUBBLES_UPDATED,
                                    Tavolin::Core::Events::handler<&RunPlayer::rest>(this));
        if (logic) logic->Dispose();
    }

    void begin() { startLevel(firstLevel_, 0); }

    // Goes on from a stored run; shotsFired: the shots of the run before it.
    void continueFrom(const SavedRun& run, int shotsFired) {
        shots = shotsFired;
        channel.rng.restoreState(run.random);
        if (run.levelStart) {
            startLevel(run.level, run.score);
            return;
        }
        makeLogic(run.level, run.score);
        logic->startFrom(run.field);
    }

    // One shot, played until it has come to rest or ended the level (the
    // next level then begun).
    void shoot() {
        Tavolin::Core::Utils::Pcg32 aim(seed_ * 1000003u + static_cast<std::uint64_t>(shots));
        ++shots;
        logic->shootingArmAngle(static_cast<float>(-75.0 + 150.0 * aim.nextDouble()));
        logic->shoot();
        Bubble* shot = logic->currentBubble();
        for (int i = 0; i < 4000 && logic->gameStatus() == GameLogic::GAME_STATUS_STARTED && shot->moving(); ++i) {
            channel.step();
        }
        if (logic->gameStatus() == GameLogic::GAME_STATUS_WON) {
            const int next = logic->level() + 1;
            const int score = logic->score();
            store_.save(SavedRun::atLevelStart(next, score, channel.rng));
            if (kept) kept(SavedRun::atLevelStart(next, score, channel.rng));
            startLevel(next, score);
        } else if (logic->gameStatus() == GameLogic::GAME_STATUS_LOST) {
            store_.clear();
            if (kept) kept(std::nullopt);
            startLevel(firstLevel_, 0);
        }
    }

    TestChannel channel;
    DynamicObjectRef constants;
    std::unique_ptr<GameLogic> logic;
    int shots = 0;
    Kept kept;

private:
    void makeLogic(int level, int score) {
        if (logic) logic->Dispose();
        channel.logic = nullptr;
        logic.reset();
        constants = LevelConstants::build(level);
        logic = std::make_unique<GameLogic>(channel, constants, score, level);
        channel.logic = logic.get();
        logic->shootingArmPos(Tavolin::Core::Utils::Point(0.5f, 1.3846154f));
    }
    void startLevel(int level, int score) {
        makeLogic(level, score);
        logic->start();
    }
    void rest() {
        if (!logic || logic->gameStatus() != GameLogic::GAME_STATUS_STARTED) return;
        const SavedRun run = SavedRun::of(*logic, channel.rng);
        store_.save(run);
        if (kept) kept(run);
    }

    RunStore store_;
    std::uint64_t seed_;
    int firstLevel_;
};
