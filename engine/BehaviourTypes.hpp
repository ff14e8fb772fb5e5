#pragma once
// The behaviour classes that scene data may name, each with a factory that
// attaches a new instance to a node. Each layer registers its own classes on
// the scenes it sets up.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Node.hpp"

namespace Engine {

class BehaviourTypes {
public:
    using Factory = Behaviour& (*)(Node&);

    // Registers (or replaces) a type. T must be constructible from Node&.
    template <class T>
    void add(std::string_view name) {
        add(name, [](Node& n) -> Behaviour& { return n.addBehaviour<T>(); });
    }
    void add(std::string_view name, Factory factory);
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Attaches a new behaviour of the named type; null, with a log line, for
    // a name nobody registered.
    Behaviour* create(std::string_view name, Node& node) const;

private:
    const Factory* find(std::string_view name) const;
    std::vector<std::pair<std::string, Factory>> types_;
};

}  // namespace Engine
