/*
 * Each shift reads the node's current position and writes back a changed copy, so calls add up: bx
 * 2 passed twice moves x by -4.
 */
#include "display/AdapteInterface.hpp"

#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void AdapteInterface::MoveBy(Engine::Node& node, float bx, float by) {
    const Engine::Vec3 p = node.worldPosition();
    node.setWorldPosition({p.x - bx, p.y + by, p.z});
}

void AdapteInterface::MoveLocalBy(Engine::Node& node, float bx, float by) {
    const Engine::Vec3 p = node.localPosition();
    node.setLocalPosition({p.x - bx, p.y + by, p.z});
}

}  // namespace Tavolin::Core::Display
