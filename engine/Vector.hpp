#pragma once
// Plain 2D and 3D vectors of the scene graph, in engine units (one engine
// unit is 100 design units; y grows upwards, the design centre is at 0, 0).
namespace Engine {

struct Vec2 {
    float x = 0;
    float y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

}  // namespace Engine
