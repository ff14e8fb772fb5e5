#pragma once
// The base of the looping eye-catchers (spin, pulse, bob). Each runs on its
// own enter-frame events with the pacing interval lowered to 0.008 s, so in
// practice it steps once per engine frame.
//
// Every step first goes through beginStep(): a step with no reference time
// only takes it; a pending one-off delay ("AnimDelay", counted from
// RunAnim) only waits; then the class's rule runs. A phase change clears the
// reference, so each phase starts after one idle step and one step that
// takes the time.
#include "core/Hashtable.hpp"
#include "display/DisplayObjectContainer.hpp"

namespace Tavolin::Core::Display {

class BaseAnim : public DisplayObjectContainer {
public:
    static constexpr double STEP_SECONDS = 0.008;

    explicit BaseAnim(Engine::Node& node) : DisplayObjectContainer(node) {}

    // Clears the run state, marks the animation initialised and reads
    // "isLoop", "AnimDelay" and "autoStart" when they hold a value.
    void Init(const Hashtable& Para);
    void SetFrameTime(double DelayTime) { framespeed(DelayTime); }
    void RunAnim() {}
    void UpdateAnim() {}
    void StopAnim() {}
    void PauseAnim() {}
    void ResumeAnim() {}

    bool isRunAnim() const { return _isRunAnim; }
    void isRunAnim(bool on) { _isRunAnim = on; }
    bool isPause() const { return _isPause; }
    bool isLoop() const { return _isLoop; }
    void isLoop(bool on) { _isLoop = on; }
    bool isInit() const { return _isInit; }
    void isInit(bool on) { _isInit = on; }
    bool autoStart() const { return _autoStart; }
    void autoStart(bool on) { _autoStart = on; }

    void Dispose() { DisplayObjectContainer::Dispose(); }

protected:
    void disposeOnEndOfLife() override { BaseAnim::Dispose(); }

    // False when this step ends early (see above); otherwise e is the time
    // since the phase began.
    bool beginStep(double& e);
    void nextPhase(int phase) {
        AnimDirect = phase;
        isTime = 0;
    }
    // The cycle the pulse and the bob share, from base: out by `out` over
    // outTime and back, then in by `in` over inTime and back (phases 0 to 3,
    // each lasting while e <= its time). Moved: value is what to show now.
    // PhaseChanged: nothing to show this step. CycleEnded: back at phase 0.
    enum class Swing { Moved, PhaseChanged, CycleEnded };
    Swing swing(double e, float base, float out, float outTime, float in, float inTime, float& value);

    int AnimDirect = 0;
    double isTime = 0;
    double AnimDelay = 0;
    bool _isRunAnim = false;
    bool _isPause = false;
    bool _isLoop = false;
    bool _isInit = false;
    bool _autoStart = false;
};

}  // namespace Tavolin::Core::Display
