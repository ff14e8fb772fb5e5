/*
 * Applies the shared swing cycle to a node's local y. setUp records the base height, and the
 * distances too when they are to vary; UpdateAnim then moves the node and prepares the next cycle.
 */
#include "display/AnimUpDown.hpp"

#include "display/ParaReader.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"

namespace Tavolin::Core::Display {

void AnimUpDown::setUp(const Hashtable& Para) {
    Source_Loc_Y = node().localPosition().y;
    Display::Para::read(&Para, "AnimUpDown", "RanPos", RanPos);
    Display::Para::read(&Para, "AnimUpDown", "UpDis", UpDis);
    Display::Para::read(&Para, "AnimUpDown", "DownDis", DownDis);
    Display::Para::read(&Para, "AnimUpDown", "UpTime", UpTime);
    Display::Para::read(&Para, "AnimUpDown", "DownTime", DownTime);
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
    float y = 0;
    switch (swing(e, Source_Loc_Y, UpDis, UpTime, DownDis, DownTime, y)) {
        case Swing::Moved: setY(y); break;
        case Swing::PhaseChanged: break;
        case Swing::CycleEnded:
            if (!_isLoop) {
                StopAnim();
                break;
            }
            // The last Moved step usually falls a little short of the phase's end, so the node is
            // put exactly on its base before the next cycle.
            setY(Source_Loc_Y);
            if (RanPos == 1) {
                auto& rng = node().scene().random();
                // The draw varies the saved distance, not the previous result, so the changes
                // don't build up over cycles: with 0.08 saved, a draw of 0.75 gives 0.08 + 0.25 *
                // 0.08 = 0.10.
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
