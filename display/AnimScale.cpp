#include "display/AnimScale.hpp"

#include "engine/Node.hpp"

namespace Tavolin::Core::Display {

void AnimScale::setUp(const Hashtable& Para) {
    Source_Loc_Scale = node().localScale().x;
    readNumber(Para, "ScaleBig", ScaleBig);
    readNumber(Para, "ScaleSmall", ScaleSmall);
    readNumber(Para, "ToBigTime", ToBigTime);
    readNumber(Para, "ToSmallTime", ToSmallTime);
}

void AnimScale::write(float s) { node().setLocalScale({s, s, 0}); }

void AnimScale::UpdateAnim() {
    double e = 0;
    if (!beginStep(e)) return;
    const float s = Source_Loc_Scale;
    const auto f = static_cast<float>(e);
    switch (AnimDirect) {
        case 0:
            if (e <= ToBigTime) write(s + f / ToBigTime * ScaleBig);
            else nextPhase(1);
            break;
        case 1:
            if (e <= ToBigTime) write(s + ScaleBig - f / ToBigTime * ScaleBig);
            else nextPhase(2);
            break;
        case 2:
            if (e <= ToSmallTime) write(s - f / ToSmallTime * ScaleSmall);
            else nextPhase(3);
            break;
        default:
            if (e <= ToSmallTime) {
                write(s - ScaleSmall + f / ToSmallTime * ScaleSmall);
            } else {
                nextPhase(0);
                if (!_isLoop) StopAnim();
            }
            break;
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
