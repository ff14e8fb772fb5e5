/*
 * Holds the timing the looping animations share. Init resets the run state, beginStep turns the
 * clock into time since the phase began, and swing turns that time into a value and moves the
 * phase on.
 */
#include "display/BaseAnim.hpp"

#include "display/ParaReader.hpp"

namespace Tavolin::Core::Display {

void BaseAnim::Init(const Hashtable& Para) {
    AnimDelay = 0;
    _isRunAnim = false;
    _isPause = false;
    _isLoop = false;
    AnimDirect = 0;
    isTime = 0;
    _isInit = true;
    Display::Para::read(&Para, "animation", "isLoop", _isLoop);
    float delay = 0;
    if (Display::Para::read(&Para, "animation", "AnimDelay", delay)) AnimDelay = delay;
    // _autoStart is not cleared above, unlike the other flags, so it keeps its earlier value when
    // the parameters hold none.
    Display::Para::read(&Para, "animation", "autoStart", _autoStart);
}

bool BaseAnim::beginStep(double& e) {
    const double t = now();
    if (isTime == 0) {
        isTime = t;
        return false;
    }
    e = t - isTime;
    if (AnimDelay > 0) {
        if (e > AnimDelay) {
            // Clearing the reference makes the next step take a fresh one, so the time spent
            // waiting doesn't count towards phase 0.
            isTime = 0;
            AnimDelay = 0;
        }
        return false;
    }
    return true;
}

BaseAnim::Swing BaseAnim::swing(double e, float base, float out, float outTime, float in, float inTime,
                                float& value) {
    const auto f = static_cast<float>(e);
    const bool outward = AnimDirect < 2;
    if (e <= (outward ? outTime : inTime)) {
        switch (AnimDirect) {
            case 0: value = base + f / outTime * out; break;
            // Halfway back, with base 1, out 0.05, outTime 0.2 and e 0.1, this gives 1 + 0.05 -
            // 0.025 = 1.025.
            case 1: value = base + out - f / outTime * out; break;
            case 2: value = base - f / inTime * in; break;
            default: value = base - in + f / inTime * in; break;
        }
        return Swing::Moved;
    }
    if (AnimDirect >= 3) {
        nextPhase(0);
        return Swing::CycleEnded;
    }
    nextPhase(AnimDirect + 1);
    return Swing::PhaseChanged;
}

}  // namespace Tavolin::Core::Display
