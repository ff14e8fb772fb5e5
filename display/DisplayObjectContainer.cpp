/*
 * Keeps an ordered list of child handles in step with each child's parent link, root, stage link
 * and engine node. Every add goes through addChild, which refuses bad input before it changes
 * anything and detaches the child from its old container through removeChild. Removal and disposal
 * share removeChild too, so a child leaves the list the same way whether it is kept or destroyed.
 * Handlers can run in the middle of these steps and change the list, so loops that call out to
 * children hold no iterators.
 */
#include "display/DisplayObjectContainer.hpp"

#include <algorithm>
#include <string>

#include "core/Log.hpp"
#include "core/TypeCast.hpp"
#include "engine/Node.hpp"
#include "engine/SpriteRenderer.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

DisplayObjectContainer::DisplayObjectContainer(Engine::Node& node) : InteractiveObject(node) {
    // Starts on, like container_mouseChildren; the field is written directly, so no setter runs
    // during construction.
    interactive_mouseEnabled = true;
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const {
    if (!child) return false;
    const Handle<DisplayObject> h(child);
    return std::find(container_childsList.begin(), container_childsList.end(), h) != container_childsList.end();
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObject* child, bool isParentPostion) {
    // disposing_ is tested beside display_mc_deleted because a container emptying its list is not
    // yet marked deleted, but must already refuse new children.
    if (!child || child->deleted() || display_mc_deleted || disposing_) {
        Log::error("addChild: no child, or a disposed child or container");
        return nullptr;
    }
    // 1. Once per container.
    if (contains(child)) {
        // A repeated add gives null, not the child, so addChildSort and addChildAdapte leave a
        // child that is already here untouched.
        Log::message("child had be add");
        return nullptr;
    }
    // Either case would make a loop in the node tree. The test comes before the first change, so a
    // refused child stays whole in its old container.
    if (child == this || child->node().isAncestorOf(node())) {
        Log::error("addChild: a container cannot hold itself or its own ancestor");
        return nullptr;
    }
    // 2. A new id and node name on every add.
    child->display_mc_id = ++OBEJCT_ID;
    // The counter has already gone up, so id and name carry the same number: from 41, the child
    // gets id 42 and the name "obejct42".
    child->node().setName("obejct" + std::to_string(OBEJCT_ID));
    // 3. Pointer settings come from the new container.
    if (auto* c = TypeCast::to<DisplayObjectContainer>(child)) {
        c->mouseChildren(container_mouseChildren);
    } else if (auto* i = TypeCast::to<InteractiveObject>(child)) {
        i->mouseEnabled(mouseEnabled());
    }
    // 4. Out of the old container ("removedFromStage", hidden).
    if (DisplayObjectContainer* old = child->parent()) old->removeChild(child, false);
    // 5. In ("addedToStage", shown).
    child->SetParent(this);
    // 6. Root: a page roots its children; else the container's root, else
    // its parent's.
    if (isPage()) {
        // A page wins over its own root, so objects below a nested page belong to that page. When
        // no branch applies, the child's root is not set here.
        child->SetRoot(this);
    } else if (DisplayObjectContainer* r = root()) {
        child->SetRoot(r);
    } else if (DisplayObjectContainer* p = parent(); p && p->root()) {
        child->SetRoot(p->root());
    }
    // 7.
    if (isStage()) child->stage(this);
    // 8. The node follows, keeping its place on screen...
    child->node().setParent(&node());
    // 9. ...then either the stored design position is applied inside this
    // container, or the position on screen is kept and re-expressed.
    child->ReSetScaleX();
    child->ReSetScaleY();
    child->ReSetPostion(isParentPostion);
    // 10. A handler above may already have put it back in the list.
    if (!contains(child)) container_childsList.emplace_back(child);
    return child;
}

DisplayObject* DisplayObjectContainer::addChildSort(DisplayObject* child, std::string_view sortName, int sortId,
                                                    bool isParentPostion) {
    DisplayObject* added = addChild(child, isParentPostion);
    if (!added) return nullptr;
    // A child without a renderer is still added, only unsorted. An empty sortName keeps the layer
    // it has, while the order is set even then.
    if (Engine::SpriteRenderer* r = added->node().renderer()) {
        if (!sortName.empty()) r->setSortingLayerName(sortName);
        r->setSortingOrder(sortId);
    }
    return added;
}

DisplayObject* DisplayObjectContainer::addChildAdapte(DisplayObject* child, bool isParentPostion) {
    DisplayObject* added = addChild(child, isParentPostion);
    if (added) added->Adapte();
    return added;
}

DisplayObject* DisplayObjectContainer::removeChild(DisplayObject* child, bool remove) {
    if (display_mc_deleted || !child) return nullptr;
    const Handle<DisplayObject> h(child);
    const auto it = std::find(container_childsList.begin(), container_childsList.end(), h);
    if (it != container_childsList.end()) {
        // The entry goes before the parent link is cut, so whatever SetParent sets off already
        // finds the list without this child.
        container_childsList.erase(it);
        child->SetParent(nullptr);
    }
    if (!remove) return child;
    child->disposeAsChild();
    return nullptr;
}

DisplayObject* DisplayObjectContainer::removeChildAt(int index, bool remove) {
    // Besides a bad index, an entry whose object is gone also reads as null here; it then stays in
    // the list and nothing is removed.
    DisplayObject* child = getChildAt(index);
    if (!child) return nullptr;
    return removeChild(child, remove);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    // numChildren() counts entries, including those whose object has gone, so an index in range
    // can still give null.
    if (index < 0 || index >= numChildren()) return nullptr;
    return container_childsList[static_cast<std::size_t>(index)].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(std::string_view name) const {
    for (const Handle<DisplayObject>& h : container_childsList) {
        DisplayObject* c = h.get();
        // Names need not be unique: the first live match in list order wins.
        if (c && c->name() == name) return c;
    }
    return nullptr;
}

bool DisplayObjectContainer::hitTest(const Point& p) const {
    // A point outside the container's own collider can still hit through a child that reaches
    // beyond it.
    if (DisplayObject::hitTest(p)) return true;
    for (const Handle<DisplayObject>& h : container_childsList) {
        const DisplayObject* c = h.get();
        if (c && c->hitTest(p)) return true;
    }
    return false;
}

void DisplayObjectContainer::mouseChildren(bool on) {
    if (on == container_mouseChildren) return;
    // Set before the walk, so a handler that calls back with the same value returns at once
    // instead of starting a second walk.
    container_mouseChildren = on;
    // By index: a child's handler could change the list.
    for (std::size_t i = 0; i < container_childsList.size(); ++i) {
        DisplayObject* child = container_childsList[i].get();
        // Containers are tested first because they are InteractiveObjects too; the other branch
        // would switch the container itself and leave its children as they were.
        if (auto* c = TypeCast::to<DisplayObjectContainer>(child)) {
            c->mouseChildren(on);
            c->mouseEnabled(on);
        } else if (auto* io = TypeCast::to<InteractiveObject>(child)) {
            io->mouseEnabled(on);
        }
    }
}

void DisplayObjectContainer::Dispose() {
    if (display_mc_deleted || disposing_) return;
    // From here addChild refuses, so the list can only shrink and the loop below comes to an end.
    disposing_ = true;
    // Front first, until empty: a child's disposal may add or remove others.
    while (!container_childsList.empty()) {
        DisplayObject* child = container_childsList.front().get();
        if (!child) {
            container_childsList.erase(container_childsList.begin());
            continue;
        }
        // removeChild erases the entry before it disposes the child, so each pass makes progress.
        // It does nothing once display_mc_deleted is set, which is why the base Dispose has to
        // wait until the list is empty.
        removeChild(child, true);
    }
    container_childsList = {};
    InteractiveObject::Dispose();
}

}  // namespace Tavolin::Core::Display
