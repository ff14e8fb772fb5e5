/*
 * Hands out display objects by template name, reusing resting ones before it copies the template
 * again. Each template has an entry in kinds_, and an object remembers that entry's index in
 * poolKind_, which is how giveBack finds the right list without the name. Resting objects sit
 * under one inactive node and are held by handle, so takeObject checks each one before handing it
 * out.
 */
#include "display/DisplayObjectPool.hpp"

#include "core/Log.hpp"
#include "display/DisplayObject.hpp"
#include "display/DisplayObjectContainer.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

DisplayObjectPool& DisplayObjectPool::of(Engine::Scene& scene) { return scene.shared<DisplayObjectPool>(); }

std::size_t DisplayObjectPool::resting() const {
    std::size_t n = 0;
    // Counts handles, so an object that died at rest is included until takeObject drops it.
    for (const Kind& k : kinds_) n += k.resting.size();
    return n;
}

Engine::Node& DisplayObjectPool::restNode() {
    // Made on first need, and made again if the node has since been destroyed.
    if (Engine::Node* n = restNode_.get()) return *n;
    Engine::Node& n = scene_->createNode("DisplayObjectPool");
    n.setActive(false);
    restNode_ = &n;
    return n;
}

DisplayObject* DisplayObjectPool::takeObject(std::string_view templateName, Finder find) {
    if (templateName.empty()) return nullptr;
    int kind = -1;
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i].templateName == templateName) kind = static_cast<int>(i);
    }
    if (kind >= 0) {
        auto& resting = kinds_[static_cast<std::size_t>(kind)].resting;
        while (!resting.empty()) {
            // Last in, first out. The handle is popped before the checks, so dead entries are
            // cleared on the way to a live one.
            DisplayObject* o = resting.back().get();
            resting.pop_back();
            if (o && !o->deleted() && !o->node().destroyRequested()) return o;
        }
    }
    Engine::Node* n = scene_->instantiate(templateName);
    if (!n) return nullptr;  // the scene has said which name it lacks
    DisplayObject* made = find(*n);
    if (!made) {
        Log::error("DisplayObjectPool: the template \"" + std::string(templateName) +
                   "\" has no display object of the kind asked for");
        // Nobody else holds this copy, so it would stay in the scene as a stray top-level node.
        scene_->destroy(*n);
        return nullptr;
    }
    // A template gets its entry only after a good copy, so a wrong name leaves nothing behind.
    if (kind < 0) {
        kind = static_cast<int>(kinds_.size());
        kinds_.push_back({std::string(templateName), {}});
    }
    // Entries are only appended, so the index stays valid: the second template's objects carry 1.
    made->poolKind_ = kind;
    return made;
}

bool DisplayObjectPool::giveBack(DisplayObject& object) {
    if (object.poolKind_ < 0 || object.deleted() || object.node().destroyRequested()) return false;
    // The pool comes from the object's own scene, since a kind index means something only in the
    // pool that gave it.
    DisplayObjectPool& pool = of(object.node().scene());
    if (static_cast<std::size_t>(object.poolKind_) >= pool.kinds_.size()) return false;
    if (DisplayObjectContainer* p = object.parent()) p->removeChild(&object, false);
    if (object.deleted()) return false;  // a "removedFromStage" handler disposed it
    object.node().setParent(&pool.restNode());
    pool.kinds_[static_cast<std::size_t>(object.poolKind_)].resting.emplace_back(&object);
    return true;
}

}  // namespace Tavolin::Core::Display
