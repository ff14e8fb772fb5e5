#pragma once
// The design space and its conversions. Game and interface code place
// things in design units of a 480 x 800 portrait space, origin top-left, y
// down; the engine works in units of 100 design units, y up, the design
// centre at its origin. The "half" values (240, 400) are half the design
// size as it is at the time of the call.
//
// Parent rule: a child of the stage is placed relative to the design
// space's top-left corner (x - 240, 400 - y); a child of any other container
// (or of none) relative to its container's origin (x, -y). Display objects
// divide these by 100 for their engine local position.
#include "engine/Vector.hpp"

namespace Tavolin::Core::Display {

class DisplayObjectContainer;

class CoordinateSystem {
public:
    static inline float Flash_DesignWidth = 480;
    static inline float Flash_DesignHeight = 800;
    static inline float Engine_DesignWidth = 4.8f;
    static inline float Engine_DesignHeight = 8;
    static inline float Flash_Clip_width = 0;
    static inline float Flash_Clip_height = 0;
    static inline float Engine_Clip_Width = 0;
    static inline float Engine_Clip_Height = 0;

    static float FlashXToEngineX(float x) { return x - Flash_DesignWidth * 0.5f; }
    static float FlashYToEngineY(float y) { return Flash_DesignHeight * 0.5f - y; }
    static float EngineXToFlashX(float x) { return x + Flash_DesignWidth * 0.5f; }
    static float EngineYToFlashY(float y) { return Flash_DesignHeight * 0.5f - y; }
    // For an engine point (engine units).
    static float EngineXToFlashX(Engine::Vec3 pos) { return pos.x * 100 + Flash_DesignWidth * 0.5f; }
    static float EngineYToFlashY(Engine::Vec3 pos) { return Flash_DesignHeight * 0.5f - pos.y * 100; }
    static Engine::Vec3 EngineVecToFlash(Engine::Vec3 pos) { return {EngineXToFlashX(pos), EngineYToFlashY(pos), pos.z}; }
    // Still in design units (engine units x 100).
    static Engine::Vec3 FlsahVerToEngine(Engine::Vec3 pos) {
        return {FlashXToEngineX(pos.x), FlashYToEngineY(pos.y), pos.z};
    }

    // The parent rule, both ways.
    static float FlashXToEngineX(const DisplayObjectContainer* parent, float x);
    static float FlashYToEngineY(const DisplayObjectContainer* parent, float y);
    static float EngineXToFlashX(const DisplayObjectContainer* parent, float x);
    static float EngineYToFlashY(const DisplayObjectContainer* parent, float y);

    static float RotationFlashToEngine(float r) { return -r; }
    static float getRealPos(float v) { return v / 100; }

    static void Reinit(float ClipW, float ClipH);
};

}  // namespace Tavolin::Core::Display
