/*
 * Runs the banner without any input from the player: init starts the slide in, WindowsIn starts
 * the stay, and the end of the stay starts the slide out. stayWait_ holds the id of the pending
 * wait, with 0 for none, so a second start or a disposal can cancel it.
 */
#include "shell/LevelTip.hpp"

#include "display/ParaReader.hpp"
#include "effects/GameScoreScript.hpp"
#include "engine/Scene.hpp"
#include "shell/PageParts.hpp"

namespace Para = Tavolin::Core::Display::Para;

void LevelTip::onBind(const Hashtable& fields) {
    WindowsBase::onBind(fields);
    levelNum = Para::part<GameScoreScript>(fields, "LevelTip", "levelNum");
}

void LevelTip::init(int Num) {
    WinInAnimType(AnimType::MoveFrom_RightToLeft);
    WinOutAnimType(AnimType::MoveTo_LeftToRight);
    PageParts::showNumber(levelNum.get(), Num);
    Init(0, nullptr);
}

void LevelTip::WindowsIn(std::string_view) {
    Engine::Scene& scene = node().scene();
    if (stayWait_ != 0) scene.cancelWait(stayWait_);
    // The callback holds a Handle and tests it, so a stay that ends after the window is gone does
    // nothing.
    const Handle<LevelTip> self(this);
    stayWait_ = scene.wait(STAY_SECONDS, [self] {
        if (LevelTip* tip = self.get()) {
            tip->stayWait_ = 0;
            tip->HideWindowHandle();
        }
    });
}

void LevelTip::HideWindowHandle() { HideWindow("test"); }

void LevelTip::WindowsOut(std::string_view) { tellPage("handleCloseLevelTip", nullptr); }

void LevelTip::Dispose() {
    if (display_mc_deleted) return;
    if (stayWait_ != 0) {
        node().scene().cancelWait(stayWait_);
        stayWait_ = 0;
    }
    WindowsBase::Dispose();
}
