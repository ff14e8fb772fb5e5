#pragma once
// The store of this game: the shared store with this game's configuration
// (one leaderboard, portrait, the Android bridge, best-score uploads).
#include <memory>

#include "core/Log.hpp"
#include "data/GameBaseData.hpp"

class GameData : public GameBaseData {
public:
    static GameData& getInstance();
    // Drops the store with the services handed to it (tests start each case
    // on a fresh store).
    static void resetInstance();

    // The build's debug switch: off unless a developer turns it on.
    static bool IsDebug() { return Tavolin::Core::Utils::Log::debugSwitch(); }

    void InitAry() override;
};
