/*
 * Chooses between the stage conversion and the plain container one by looking at the parent, and
 * records the clip size in both unit systems.
 */
#include "display/CoordinateSystem.hpp"

#include "display/DisplayObjectContainer.hpp"

namespace Tavolin::Core::Display {

namespace {
bool onStage(const DisplayObjectContainer* parent) { return parent && parent->isStage(); }
}  // namespace

// An x of 300 becomes 60 under the stage and stays 300 elsewhere.
float CoordinateSystem::FlashXToEngineX(const DisplayObjectContainer* parent, float x) {
    return onStage(parent) ? FlashXToEngineX(x) : x;
}
// A y of 100 becomes 300 under the stage and -100 elsewhere.
float CoordinateSystem::FlashYToEngineY(const DisplayObjectContainer* parent, float y) {
    return onStage(parent) ? FlashYToEngineY(y) : -y;
}
float CoordinateSystem::EngineXToFlashX(const DisplayObjectContainer* parent, float x) {
    return onStage(parent) ? EngineXToFlashX(x) : x;
}
float CoordinateSystem::EngineYToFlashY(const DisplayObjectContainer* parent, float y) {
    return onStage(parent) ? EngineYToFlashY(y) : -y;
}

// The design size, which the conversions use, is left alone.
void CoordinateSystem::Reinit(float ClipW, float ClipH) {
    Flash_Clip_width = ClipW;
    Flash_Clip_height = ClipH;
    Engine_Clip_Width = ClipW / 100;
    Engine_Clip_Height = ClipH / 100;
}

}  // namespace Tavolin::Core::Display
