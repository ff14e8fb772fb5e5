#pragma once
// Registers the game's display classes under their class names, so scene
// data can put them on template nodes: the bubble graphic and the
// delayed-call scheduler.
namespace Engine {
class BehaviourTypes;
}

void registerGameTypes(Engine::BehaviourTypes& types);
