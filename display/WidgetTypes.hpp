#pragma once
// Registers the clip, button and bitmap-text classes under their class
// names, so that scene data can put them on template nodes (next to
// registerDisplayTypes).
namespace Engine {
class BehaviourTypes;
}

namespace Tavolin::Core::Display {

void registerWidgetTypes(Engine::BehaviourTypes& types);

}  // namespace Tavolin::Core::Display
