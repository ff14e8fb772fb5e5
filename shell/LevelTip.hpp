#pragma once
// The banner that announces the next level on the playing page: "LEVEL"
// and the number. It slides in from the right, stays 1.5 s of game time,
// slides out to the right and tells the page "handleCloseLevelTip".
//
// Template fields: "levelNum" (a node with a GameScoreScript).
#include <string_view>

#include "shell/WindowsBase.hpp"

class GameScoreScript;

class LevelTip : public WindowsBase {
public:
    static constexpr double STAY_SECONDS = 1.5;

    explicit LevelTip(Engine::Node& node) : WindowsBase(node) {}

    Handle<GameScoreScript> levelNum;

    void init(int Num);
    void WindowsIn(std::string_view para) override;
    void HideWindowHandle();
    void WindowsOut(std::string_view Type) override;

    // Cancels a pending stay, then the base Dispose.
    void Dispose();
    void windowDispose() override { LevelTip::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;

private:
    std::uint64_t stayWait_ = 0;
};
