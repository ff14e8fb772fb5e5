/*
 * Fills the type registry with the twelve display classes that can be created by name. The strings
 * are the lookup keys, so renaming a class in C++ must not change its string unless the data that
 * uses it changes too.
 */
#include "display/DisplayTypes.hpp"

#include "display/AnimRotation.hpp"
#include "display/AnimScale.hpp"
#include "display/AnimUpDown.hpp"
#include "display/Graphics.hpp"
#include "display/GraphicsLine.hpp"
#include "display/ScreenAdaptation.hpp"
#include "display/Timer.hpp"
#include "engine/BehaviourTypes.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void registerDisplayTypes(Engine::BehaviourTypes& types) {
    types.add<DisplayObject>("DisplayObject");
    types.add<InteractiveObject>("InteractiveObject");
    types.add<DisplayObjectContainer>("DisplayObjectContainer");
    types.add<Sprite>("Sprite");
    types.add<Graphics>("Graphics");
    types.add<GraphicsLine>("GraphicsLine");
    types.add<AdapteInterface>("AdapteInterface");
    types.add<ScreenAdaptation>("ScreenAdaptation");
    // Registered without its namespace, as plain "Timer".
    types.add<Utils::Timer>("Timer");
    types.add<AnimRotation>("AnimRotation");
    types.add<AnimScale>("AnimScale");
    types.add<AnimUpDown>("AnimUpDown");
}

}  // namespace Tavolin::Core::Display
