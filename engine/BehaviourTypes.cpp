/*
 * Maps type names to factories in a plain list that add fills and create searches from the front.
 */
#include "engine/BehaviourTypes.hpp"

#include <string>

#include "core/Log.hpp"
#include "engine/Node.hpp"

namespace Engine {

void BehaviourTypes::add(std::string_view name, Factory factory) {
    for (auto& [n, f] : types_) {
        if (n == name) {
            // Replaced in place, so a name stays unique and the first match in find is the only
            // one.
            f = factory;
            return;
        }
    }
    types_.emplace_back(std::string(name), factory);
}

const BehaviourTypes::Factory* BehaviourTypes::find(std::string_view name) const {
    for (const auto& [n, f] : types_) {
        if (n == name) return &f;
    }
    return nullptr;
}

Behaviour* BehaviourTypes::create(std::string_view name, Node& node) const {
    const Factory* f = find(name);
    if (!f) {
        Tavolin::Core::Utils::Log::error("Scene: no behaviour type \"" + std::string(name) + "\" (node \"" +
                                         node.name() + "\")");
        return nullptr;
    }
    // Used at once: the pointer refers into types_, which a later add may reallocate.
    return &(*f)(node);
}

}  // namespace Engine
