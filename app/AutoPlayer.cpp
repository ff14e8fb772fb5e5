#include "app/AutoPlayer.hpp"

#include <cmath>
#include <numbers>

#include "app/GameScene.hpp"
#include "display/SimpleButton.hpp"
#include "display/Sprite.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/Timeout.hpp"
#include "shell/LevelClear.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/Stage.hpp"
#include "shell/levelfail.hpp"

using Tavolin::Core::Display::DisplayObject;

AutoPlayer::AutoPlayer(GameScene& game) : game_(&game) {}

bool AutoPlayer::readyToShoot(MainPage& page) {
    const GameLogic* logic = page.gameLogic();
    const Timeout* t = page.timeoutObject();
    return logic && logic->gameStatus() == GameLogic::GAME_STATUS_STARTED && logic->currentBubble() &&
           !logic->currentBubble()->moving() && (!t || t->doNum() == 0);
}

bool AutoPlayer::wait() { return ++idle_ < SETTLE_FRAMES; }

bool AutoPlayer::tap(const DisplayObject* target) {
    if (!target || wait()) return false;
    gx_ = target->worldX();
    gy_ = target->worldY();
    gesture_ = -2;  // a tap: press now, release next frame
    return true;
}

void AutoPlayer::act() {
    auto* backend = dynamic_cast<Engine::HeadlessBackend*>(&game_->runtime().backend());
    Stage* stage = game_->stage();
    if (!backend || !stage || !stage->pageManager) return;

    // A gesture in progress goes on, one step per frame.
    if (gesture_ == -2) {
        backend->press(gx_, gy_);
        gesture_ = -1;
        return;
    }
    if (gesture_ == -1) {
        backend->release(gx_, gy_);
        gesture_ = 0;
        idle_ = 0;
        return;
    }
    if (gesture_ == 3) {
        backend->press(240, 300);
        gesture_ = 2;
        return;
    }
    if (gesture_ == 2) {
        backend->move(ax_, ay_);
        gesture_ = 1;
        return;
    }
    if (gesture_ == 1) {
        backend->release(ax_, ay_);
        gesture_ = 0;
        idle_ = 0;
        ++shots_;
        return;
    }

    PageEffectsManager& pages = *stage->pageManager;
    if (pages.sliding()) {
        idle_ = 0;
        return;
    }
    PageInterface* page = pages.CurGameView.get();
    if (auto* menu = dynamic_cast<MenuPage*>(page)) {
        tap(menu->PlayButton.get());
        return;
    }
    if (auto* main = dynamic_cast<MainPage*>(page)) {
        if (LevelClear* w = main->LevelClear_Object.get()) {
            tap(w->nextBtn.get());
            return;
        }
        if (levelfail* w = main->levelfail_object.get()) {
            tap(w->againBtn.get());
            return;
        }
        const GameLogic* logic = main->gameLogic();
        const Tavolin::Core::Display::Sprite* arm = main->shootingArm();
        const bool ready = arm && readyToShoot(*main) && !main->PausedWin_Object.get() && !main->LevelTip_Object.get();
        if (!ready) {
            idle_ = 0;
            return;
        }
        if (wait()) return;
        const double a = static_cast<double>(bot_.chooseAngle(*logic)) * std::numbers::pi / 180.0;
        ax_ = arm->worldX() + static_cast<float>(250.0 * std::sin(a));
        ay_ = arm->worldY() - static_cast<float>(250.0 * std::cos(a));
        gesture_ = 3;
        return;
    }
    idle_ = 0;
}
