#pragma once
// Display objects made from templates and used again instead of destroyed:
// what lets bursts, pop-ups and new bubbles make nothing once the first of
// each has been made. One pool per scene (Engine::Scene::shared).
//
// take<T>(template) hands out a resting object made from that template, or
// a new copy. giveBack(object) puts an object the pool made to rest: out of
// its container (hidden, "removedFromStage", as removeChild(child, false)
// leaves it) and under the pool's own inactive node, so it is drawn, pressed
// and updated nowhere, and it outlives the page it was last shown on. The
// caller shows it again with addChild, and resets what it changed on it
// (tweens, scale, tint) before it gives it back or after it takes it.
//
// The pool holds handles only: an object disposed or destroyed while at
// rest is simply skipped. It keeps no more objects than were given back, so
// its size is the most of a kind that were done with at once.
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.hpp"
#include "core/TypeCast.hpp"
#include "engine/Node.hpp"

namespace Engine {
class Scene;
}  // namespace Engine

namespace Tavolin::Core::Display {

class DisplayObject;

class DisplayObjectPool {
public:
    explicit DisplayObjectPool(Engine::Scene& scene) : scene_(&scene) {}
    static DisplayObjectPool& of(Engine::Scene& scene);

    // A resting object of that template, or a new copy (whose node is a
    // top-level node, as Scene::instantiate makes it). Null for an empty
    // name; null with a log line when the template is missing or has no T.
    template <class T>
    T* take(std::string_view templateName) {
        DisplayObject* o = takeObject(templateName, [](Engine::Node& n) -> DisplayObject* { return findBehaviour<T>(n); });
        return o ? TypeCast::to<T>(o) : nullptr;
    }
    // False, doing nothing, for an object no pool made or one disposed:
    // the caller ends it as it would have without the pool.
    static bool giveBack(DisplayObject& object);

    // Objects at rest, of every template.
    std::size_t resting() const;

private:
    using Finder = DisplayObject* (*)(Engine::Node&);
    template <class T>
    static DisplayObject* findBehaviour(Engine::Node& n) {
        return n.behaviour<T>();
    }
    DisplayObject* takeObject(std::string_view templateName, Finder find);
    Engine::Node& restNode();

    struct Kind {
        std::string templateName;
        std::vector<Handle<DisplayObject>> resting;
    };
    Engine::Scene* scene_;
    Handle<Engine::Node> restNode_;
    std::vector<Kind> kinds_;
};

}  // namespace Tavolin::Core::Display

