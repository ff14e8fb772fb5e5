#pragma once
// The whole game on the headless backend (ShellFixture), with the moves of
// a player: from the menu into a level, waiting for a level to run and for
// the launcher to be ready, a shot by pointer, and a level won by the
// built-in player or lost by shooting straight up.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "app/AutoPlayer.hpp"
#include "display/SimpleButton.hpp"
#include "display/Sprite.hpp"
#include "game/Bubble.hpp"
#include "game/GameLogic.hpp"
#include "game/MainPage.hpp"
#include "shell/LevelClear.hpp"
#include "shell/MenuPage.hpp"
#include "shell/levelfail.hpp"
#include "tests/shell/ShellFixture.hpp"

class GameFlowFixture : public ShellFixture {
protected:
    // Frames until cond holds; false when it did not within the limit.
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            step();
        }
        return cond();
    }
    // Lets a slide or a window's entry finish.
    void settle() { stepSeconds(0.8); }

    MainPage* playFromMenu() {
        settle();
        MenuPage* menu = pageAs<MenuPage>();
        if (!menu || !menu->PlayButton.get()) return nullptr;
        tap(*menu->PlayButton.get());
        settle();
        return pageAs<MainPage>();
    }
    // The level window has left and the logic has started.
    bool levelRunning(MainPage& page) {
        return runUntil([&] { return page.gameLogic() && !page.LevelTip_Object.get(); }, 600);
    }
    bool readyToShoot(MainPage& page) { return AutoPlayer::readyToShoot(page); }
    // A shot as the player makes it: press on the field, drag towards the
    // angle, release.
    void shoot(MainPage& page, float degrees) {
        const auto* arm = page.shootingArm();
        const double a = degrees * std::numbers::pi / 180.0;
        const float x = arm->worldX() + static_cast<float>(250 * std::sin(a));
        const float y = arm->worldY() - static_cast<float>(250 * std::cos(a));
        const Engine::Vec2 from = toScreen(240, 300), to = toScreen(x, y);
        backend->press(from.x, from.y);
        step();
        backend->move(to.x, to.y);
        step();
        backend->release(to.x, to.y);
        step();
    }
    // The built-in player until the cleared window is open.
    bool winLevel(MainPage& page) {
        AutoPlayer player(*game);
        return runUntil(
            [&] {
                player.act();
                return page.LevelClear_Object.get() != nullptr;
            },
            60 * 60 * 5);
    }
    // Straight up until the field reaches the bottom and the failed window
    // opens; a run that enters the table of the best runs first answers the
    // name entry with the name offered.
    bool loseLevel(MainPage& page) {
        for (int shot = 0; shot < 400; ++shot) {
            const auto over = [&] { return page.levelfail_object.get() || page.NameEntry_Object.get(); };
            if (!runUntil([&] { return readyToShoot(page) || over(); }, 600)) return false;
            if (page.NameEntry_Object.get()) return keepOfferedName(page);
            if (page.levelfail_object.get()) return true;
            shoot(page, 0);
        }
        return false;
    }
    bool keepOfferedName(MainPage& page) {
        if (!runUntil([&] { return page.NameEntry_Object.get() && page.NameEntry_Object->takesInput(); }, 120)) {
            return false;
        }
        page.NameEntry_Object->keepOffered();
        return runUntil([&] { return page.levelfail_object.get() != nullptr; }, 120);
    }
};
