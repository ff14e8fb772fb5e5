/*
 * Adds four display classes to the engine's type table, each under a text name spelled exactly
 * like its class.
 */
#include "game/GameTypes.hpp"

#include "engine/BehaviourTypes.hpp"
#include "engine/Node.hpp"
#include "game/GameArea.hpp"
#include "game/Timeout.hpp"
#include "game/upcomingBubble.hpp"

void registerGameTypes(Engine::BehaviourTypes& types) {
    types.add<upcomingBubble>("upcomingBubble");
    types.add<Timeout>("Timeout");
    types.add<GameArea>("GameArea");
    types.add<LauncherPad>("LauncherPad");
}
