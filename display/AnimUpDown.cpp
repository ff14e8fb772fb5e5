#include "display/AnimUpDown.hpp"

#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

void AnimUpDown::setUp(const Hashtable& Para) {
    Source_Loc_Y = node().localPosition().y;
    readInt(Para, "RanPos", RanPos);
    readNumber(Para, "UpDis", UpDis);
    readNumber(Para, "DownDis", DownDis);
    readNumber(Para, "UpTime", UpTime);
    readNumber(Para, "DownTime", DownTime);
    if (RanPos == 1) {
        S_UpDis = UpDis;
        S_DownDis = DownDis;
    }
}

void AnimUpDown::setY(float y) {
    const Engine::Vec3 p = node().localPosition();
    node().setLocalPosition({p.x, y, 0});
}

void AnimUpDown::UpdateAnim() {
    double e = 0;
    if (!beginStep(e)) return;
    const float y0 = Source_Loc_Y;
    const auto f = static_cast<float>(e);
    switch (AnimDirect) {
        case 0:
            if (e <= UpTime) setY(y0 + f / UpTime * UpDis);
            else nextPhase(1);
            break;
        case 1:
            if (e <= UpTime) setY(y0 + UpDis - f / UpTime * UpDis);
            else nextPhase(2);
            break;
        case 2:
            if (e <= DownTime) setY(y0 - f / DownTime * DownDis);
            else nextPhase(3);
            break;
        default:
            if (e <= DownTime) {
                setY(y0 - DownDis + f / DownTime * DownDis);
                break;
            }
            nextPhase(0);
            if (!_isLoop) {
                StopAnim();
                break;
            }
            setY(y0);
            if (RanPos == 1) {
                auto& rng = node().scene().random();
                UpDis = S_UpDis + static_cast<float>((rng.nextDouble() - 0.5) * S_UpDis);
                DownDis = S_DownDis + static_cast<float>((rng.nextDouble() - 0.5) * S_DownDis);
            }
            break;
    }
}

void AnimUpDown::StopAnim() {
    stopListening();
    setY(Source_Loc_Y);
    AnimDirect = 0;
    _isRunAnim = false;
    isTime = 0;
}

}  // namespace Tavolin::Core::Display
