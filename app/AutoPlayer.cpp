/*
 * Plays the game through pointer events on the headless backend. act(), called once per frame,
 * either sends the next step of a queued gesture or looks at the current page and queues a new one
 * with begin(). Taps and shots both wait until idle_ has counted enough calm frames, then check
 * with reaches() what lies under the press point. Setting idle_ back to 0 while the screen is busy
 * restarts that count.
 */
#include "app/AutoPlayer.hpp"

#include <cmath>
#include <numbers>

#include "app/GameScene.hpp"
#include "display/SimpleButton.hpp"
#include "engine/BoxCollider2D.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "display/Sprite.hpp"
#include "engine/backend/headless/HeadlessBackend.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "game/Timeout.hpp"
#include "shell/LevelClear.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PageEffectsManager.hpp"
#include "shell/Popup.hpp"
#include "shell/PopupParts.hpp"
#include "shell/Stage.hpp"
#include "shell/levelfail.hpp"

using Tavolin::Core::Display::DisplayObject;

AutoPlayer::AutoPlayer(GameScene& game) : game_(&game) {}

// A missing Timeout counts as nothing pending; a missing GameLogic means not ready.
bool AutoPlayer::readyToShoot(MainPage& page) {
    const GameLogic* logic = page.gameLogic();
    const Timeout* t = page.timeoutObject();
    return logic && logic->canShoot() && (!t || t->doNum() == 0);
}

// Counts one calm frame per call: with SETTLE_FRAMES at 40, calls 1 to 39 return true, and call 40
// and later ones return false until idle_ is reset.
bool AutoPlayer::wait() { return ++idle_ < SETTLE_FRAMES; }

// Only queues the gesture: its first step goes out on the next act(). Steps beyond the size of
// steps_ are dropped.
void AutoPlayer::begin(std::initializer_list<Step> steps, bool shot) {
    stepCount_ = 0;
    for (const Step& s : steps) {
        if (stepCount_ < steps_.size()) steps_[stepCount_++] = s;
    }
    nextStep_ = 0;
    shooting_ = shot;
}

// Design points have y growing downwards and 100 units to one world unit, with (240, 400) at the
// world's origin: (240, 300) becomes world (0, 1).
Engine::Vec2 AutoPlayer::toScreen(float x, float y) const {
    const Engine::Scene& scene = game_->scene();
    const Engine::Camera* camera = scene.mainCamera();
    const Engine::Vec2 world{(x - 240) / 100, (400 - y) / 100};
    return camera ? camera->worldToScreen(world, scene.screenSize()) : Engine::Vec2{x, y};
}

bool AutoPlayer::reaches(const DisplayObject& target, float x, float y) const {
    const Engine::Scene& scene = game_->scene();
    const Engine::BoxCollider2D* hit = scene.overlapPoint(scene.screenToWorld(toScreen(x, y)));
    // The collider hit may belong to a child of target, so the walk climbs the parents until it
    // meets target's node or runs out.
    for (const Engine::Node* n = hit ? &hit->node() : nullptr; n; n = n->parent()) {
        if (n == &target.node()) return true;
    }
    return false;
}

bool AutoPlayer::tap(const DisplayObject* target) {
    if (!target || wait()) return false;
    const float x = target->worldX(), y = target->worldY();
    // Something covers it (a window still sliding in, a pop-up): not now.
    if (!reaches(*target, x, y)) {
        idle_ = 0;
        return false;
    }
    const Engine::Vec2 p = toScreen(x, y);
    begin({{Step::Kind::Press, p.x, p.y}, {Step::Kind::Release, p.x, p.y}}, false);
    return true;
}

void AutoPlayer::act() {
    auto* backend = dynamic_cast<Engine::HeadlessBackend*>(&game_->runtime().backend());
    Stage* stage = game_->stage();
    if (!backend || !stage || !stage->pageManager) return;

    // A gesture in progress goes on, one step per frame.
    if (nextStep_ < stepCount_) {
        const Step& s = steps_[nextStep_++];
        switch (s.kind) {
            case Step::Kind::Press: backend->press(s.x, s.y); break;
            case Step::Kind::Move: backend->move(s.x, s.y); break;
            case Step::Kind::Release: backend->release(s.x, s.y); break;
        }
        // The pause starts from the release, and a shot counts only once its release has been
        // sent.
        if (nextStep_ == stepCount_) {
            idle_ = 0;
            if (shooting_) ++shots_;
        }
        return;
    }

    PageEffectsManager& pages = *stage->pageManager;
    if (pages.sliding()) {
        idle_ = 0;
        return;
    }
    PageInterface* page = pages.CurGameView.get();
    // A recommendation pop-up over the page is closed, never followed.
    if (Popup* pop = page ? page->PopupObj.get() : nullptr) {
        // The pop-up is handled before the page, so nothing beneath it is tapped; without a
        // "close" button the player just keeps waiting.
        for (const Handle<PopupPart>& part : pop->ObjAry) {
            auto* button = dynamic_cast<PopupButtonPart*>(part.get());
            if (button && button->ButtonName == "close") {
                tap(button->ButtonBG.get());
                return;
            }
        }
        idle_ = 0;
        return;
    }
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
            // One frame that is not ready restarts the count, so a shot needs 40 ready frames in a
            // row.
            idle_ = 0;
            return;
        }
        if (wait()) return;
        // The angle is in degrees from straight up, positive to the right: 0 aims 250 units above
        // the arm, 90 aims 250 to its right.
        const double a = static_cast<double>(bot_.chooseAngle(*logic)) * std::numbers::pi / 180.0;
        const float ax = arm->worldX() + static_cast<float>(250.0 * std::sin(a));
        const float ay = arm->worldY() - static_cast<float>(250.0 * std::cos(a));
        // The press lands on the game area, not on a button or the banner.
        const Engine::Vec2 from = toScreen(240, 300), to = toScreen(ax, ay);
        const DisplayObject* area = main->gameArea();
        if (area && !reaches(*area, 240, 300)) {
            idle_ = 0;
            return;
        }
        begin({{Step::Kind::Press, from.x, from.y}, {Step::Kind::Move, to.x, to.y}, {Step::Kind::Release, to.x, to.y}},
              true);
        return;
    }
    idle_ = 0;
}
