#pragma once
// Registers the game's display classes under their class names, so scene
// data can put them on template nodes: the bubble graphic, the
// delayed-call scheduler, the game area and its launcher pad.
namespace Engine {
class BehaviourTypes;
}

void registerGameTypes(Engine::BehaviourTypes& types);
