#pragma once
// Spins a node by Add_Rotation_z degrees per step (not per second), counter-
// clockwise on screen when ReverseRotation is set, clockwise otherwise. A
// turn ends when the angle is exactly 360: it starts over when looping, else
// the animation stops (so a start angle or step that never lands on 360
// keeps turning).
#include "display/LoopingAnim.hpp"

namespace Tavolin::Core::Display {

class AnimRotation : public LoopingAnim<AnimRotation> {
public:
    explicit AnimRotation(Engine::Node& node) : LoopingAnim(node) {}

    void UpdateAnim();
    // Back to the starting orientation; the angle so far goes to 0.
    void StopAnim();

    float Source_Rotation_z = 0;
    float Current_Rotation_z = 0;
    float Add_Rotation_z = 1;
    bool ReverseRotation = true;
    int ReverseValue = 1;

private:
    friend class LoopingAnim<AnimRotation>;
    // Keys "Add_Rotation_z" (int), "ReverseRotation" (bool).
    void setUp(const Hashtable& Para);
};

}  // namespace Tavolin::Core::Display
