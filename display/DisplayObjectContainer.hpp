#pragma once
// A display object with an ordered list of child display objects, which it
// owns: disposing the container disposes them, in list order, before it
// goes itself. Adding a child moves its node under the container's node.
//
// Two containers are special to the rules of placement and ownership: the
// stage (children are placed relative to the design space's top-left
// corner and get the stage link) and a page (children get the page as
// their root). The stage and page classes say which they are with setRole().
#include <string_view>
#include <vector>

#include "display/InteractiveObject.hpp"

namespace Tavolin::Core::Display {

class DisplayObjectContainer : public InteractiveObject {
public:
    enum class Role { Plain, Page, Stage };

    explicit DisplayObjectContainer(Engine::Node& node);

    // See the notes in the .cpp for every step. Returns the child, or null
    // when it could not be added (already a child: "child had be add").
    DisplayObject* addChild(DisplayObject* child, bool isParentPostion);
    // addChild, then the renderer's sorting layer (unless sortName is empty)
    // and order.
    DisplayObject* addChildSort(DisplayObject* child, std::string_view sortName, int sortId, bool isParentPostion);
    // addChild, then Adapte() on the child.
    DisplayObject* addChildAdapte(DisplayObject* child, bool isParentPostion);
    // remove false: detaches (hidden, "removedFromStage") and returns the
    // child. remove true: also disposes it, and returns null.
    DisplayObject* removeChild(DisplayObject* child, bool remove);
    DisplayObject* removeChildAt(int index, bool remove);

    bool contains(const DisplayObject* child) const;
    int numChildren() const { return static_cast<int>(container_childsList.size()); }
    // Null for an index out of range.
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(std::string_view name) const;

    // Own collider, else any child's (containers test theirs in turn).
    bool hitTest(const Point& p) const override;

    bool mouseChildren() const { return container_mouseChildren; }
    void mouseChildren(bool on);

    bool isStage() const { return role_ == Role::Stage; }
    bool isPage() const { return role_ == Role::Page; }

    void Dispose();

protected:
    void setRole(Role role) { role_ = role; }
    void disposeAsChild() override { DisplayObjectContainer::Dispose(); }
    void disposeOnEndOfLife() override { DisplayObjectContainer::Dispose(); }

    bool container_mouseChildren = true;
    std::vector<Handle<DisplayObject>> container_childsList;

private:
    Role role_ = Role::Plain;
    // Set while Dispose empties the list: adding then would never end.
    bool disposing_ = false;
};

}  // namespace Tavolin::Core::Display
