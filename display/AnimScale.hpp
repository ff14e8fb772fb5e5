#pragma once
// Pulses a node: grows by ScaleBig over ToBigTime and back, shrinks by
// ScaleSmall over ToSmallTime and back, from the x scale it had at Init.
// One cycle, or endless when looping.
#include "display/LoopingAnim.hpp"

namespace Tavolin::Core::Display {

class AnimScale : public LoopingAnim<AnimScale> {
public:
    explicit AnimScale(Engine::Node& node) : LoopingAnim(node) {}

    void UpdateAnim();
    // Back to the starting scale, phase 0.
    void StopAnim();

    float Source_Loc_Scale = 1;
    float ScaleBig = 0.05f;
    float ScaleSmall = 0.22f;
    float ToBigTime = 0.2f;
    float ToSmallTime = 0.5f;

private:
    friend class LoopingAnim<AnimScale>;
    // Keys "ScaleBig", "ScaleSmall", "ToBigTime", "ToSmallTime" (numbers).
    void setUp(const Hashtable& Para);
    void write(float s);
};

}  // namespace Tavolin::Core::Display
