#pragma once
// Registers the score, pop-up and sound classes under their class names, so
// scene data can put them on template nodes.
namespace Engine {
class BehaviourTypes;
}

void registerEffectsTypes(Engine::BehaviourTypes& types);
