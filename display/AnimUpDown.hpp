#pragma once
// Bobs a node: up by UpDis over UpTime and back, down by DownDis over
// DownTime and back, from the local y it had at Init (engine units, y up).
// With RanPos 1 each new looping cycle draws its distances anew, within half
// the starting distances either way.
#include "display/LoopingAnim.hpp"

namespace Tavolin::Core::Display {

class AnimUpDown : public LoopingAnim<AnimUpDown> {
public:
    explicit AnimUpDown(Engine::Node& node) : LoopingAnim(node) {}

    void UpdateAnim();
    // Back to the starting height, phase 0.
    void StopAnim();

    float Source_Loc_Y = 0;
    float UpDis = 0.08f;
    float DownDis = 0.08f;
    float UpTime = 0.8f;
    float DownTime = 0.8f;
    int RanPos = 0;
    float S_UpDis = 0;
    float S_DownDis = 0;

private:
    friend class LoopingAnim<AnimUpDown>;
    // Keys "RanPos" (int), "UpDis", "DownDis", "UpTime", "DownTime".
    void setUp(const Hashtable& Para);
    void setY(float y);
};

}  // namespace Tavolin::Core::Display
