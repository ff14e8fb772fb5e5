#pragma once
// Registers the display classes under their class names, so that scene
// data can put them on template nodes.
namespace Engine {
class BehaviourTypes;
}

namespace Tavolin::Core::Display {

void registerDisplayTypes(Engine::BehaviourTypes& types);

}  // namespace Tavolin::Core::Display
