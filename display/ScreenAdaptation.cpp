/*
 * Fits the camera on this node to the screen by comparing the screen's ratio with the design's. A
 * screen no wider than the design gets the design ratio; a wider one keeps the design width, cuts
 * the height and records the margin.
 */
#include "display/ScreenAdaptation.hpp"

#include "core/Log.hpp"
#include "display/CoordinateSystem.hpp"
#include "engine/Camera.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

using Utils::Log;

void ScreenAdaptation::Adaptation() {
    Engine::Camera* camera = node().camera();
    if (!camera) {
        Log::error("ScreenAdaptation: no camera on node \"" + node().name() + "\"; nothing fitted");
        return;
    }
    const Engine::Vec2 screen = node().scene().screenSize();
    const float d = screen.x / screen.y;
    const float b = width / height;

    ShowMainAd = d <= MainAdShowRatio;
    if (Log::debugSwitch()) Log::message(std::string("=======ShowMainAd====") + (ShowMainAd ? "True" : "False"));

    if (d <= b) {
        // The whole design space shows: no margins, whatever an earlier fit
        // of this process left behind.
        camera->setAspect(b);
        clip_engine_height = clip_flash_height = 0;
        return;
    }
    // For example, a 1000 x 800 design on a 2000 x 1000 screen, with maxRatio at least 2, gives
    // clipH 500, half height 2.5 and a margin of 1.5 engine units.
    const float clipH = d > maxRatio ? width / maxRatio : width * screen.y / screen.x;
    camera->setHalfHeight(clipH / 100 * 0.5f);
    camera->setAspect(width / clipH);
    clip_engine_height = (height - clipH) * 0.5f / 100;
    clip_flash_height = clip_engine_height * 100;
    CoordinateSystem::Reinit(width, clipH);
    const Engine::Vec3 p = node().worldPosition();
    // For a camera centred on the design, moving up by the margin keeps the top edge in view, so
    // the whole cut falls at the bottom.
    node().setWorldPosition({p.x, p.y + clip_engine_height, p.z});
}

}  // namespace Tavolin::Core::Display
