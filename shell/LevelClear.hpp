#pragma once
// The level-cleared window: the series score, "next level" and
// "leaderboard". It slides in from the right; "next level" slides it out to
// the right and tells the page "levelNextWinClose" with "next";
// "leaderboard" opens the host's leaderboard and the window stays, or,
// where the host has none of its own, goes to the high-score page with the
// table of the best runs (the series is kept at the next level's start).
//
// Template fields: "scoreNum" (a node with a GameScoreScript), "nextBtn",
// "rankBtn" (button nodes), "nextTxt", "rankTxt" (caption holders).
#include <string_view>

#include "shell/WindowsBase.hpp"

class GameScoreScript;
namespace Tavolin::Core::Display {
class SimpleButton;
}

class LevelClear : public WindowsBase {
public:
    explicit LevelClear(Engine::Node& node) : WindowsBase(node) {}

    Handle<GameScoreScript> scoreNum;
    Handle<Tavolin::Core::Display::SimpleButton> nextBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> nextTxt;
    Handle<Tavolin::Core::Display::SimpleButton> rankBtn;
    Handle<Tavolin::Core::Display::DisplayObjectContainer> rankTxt;
    int levelNum = 0;

    void init(int _levelNum, int score);
    void nextHandle();
    void rankHandle();
    void WindowsIn(std::string_view para) override;
    void WindowsOut(std::string_view Type) override;

    // Hides the banner's app view when it has an advert, then the base
    // Dispose.
    void Dispose();
    void windowDispose() override { LevelClear::Dispose(); }

protected:
    void onBind(const Hashtable& fields) override;
};
