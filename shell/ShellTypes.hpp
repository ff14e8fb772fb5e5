#pragma once
// Registers the shell's behaviour types (stage, pages, windows, pop-up and
// its parts, the banner) under the names the scene data uses.
namespace Engine {
class BehaviourTypes;
}

void registerShellTypes(Engine::BehaviourTypes& types);
