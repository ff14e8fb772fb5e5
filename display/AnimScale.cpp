/*
 * Applies the shared swing cycle to a node's scale. setUp records the base scale and the four
 * settings, UpdateAnim writes what swing computes, and StopAnim restores the base.
 */
#include "display/AnimScale.hpp"

#include "display/ParaReader.hpp"
#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void AnimScale::setUp(const Hashtable& Para) {
    Source_Loc_Scale = node().localScale().x;
    Display::Para::read(&Para, "AnimScale", "ScaleBig", ScaleBig);
    Display::Para::read(&Para, "AnimScale", "ScaleSmall", ScaleSmall);
    Display::Para::read(&Para, "AnimScale", "ToBigTime", ToBigTime);
    Display::Para::read(&Para, "AnimScale", "ToSmallTime", ToSmallTime);
}

void AnimScale::write(float s) { node().setLocalScale({s, s, 0}); }

void AnimScale::UpdateAnim() {
    double e = 0;
    if (!beginStep(e)) return;
    float s = 0;
    switch (swing(e, Source_Loc_Scale, ScaleBig, ToBigTime, ScaleSmall, ToSmallTime, s)) {
        case Swing::Moved: write(s); break;
        case Swing::CycleEnded:
            // swing has already gone back to phase 0 and cleared the reference time, so a looping
            // pulse needs nothing more here.
            if (!_isLoop) StopAnim();
            break;
        // Nothing is written on this step, so the node keeps the last scale it was given.
        case Swing::PhaseChanged: break;
    }
}

void AnimScale::StopAnim() {
    stopListening();
    node().setLocalScale({Source_Loc_Scale, Source_Loc_Scale, 1});
    AnimDirect = 0;
    _isRunAnim = false;
    isTime = 0;
}

}  // namespace Tavolin::Core::Display
