#pragma once
// What the three eye-catchers share: Init once, RunAnim with its restart
// rule, the enter-frame listener, and disposal. Self provides setUp(Para)
// (capture the starting value, read its own keys), UpdateAnim() and
// StopAnim().
#include "core/Event.hpp"
#include "core/EventHandler.hpp"
#include "display/BaseAnim.hpp"

namespace Tavolin::Core::Display {

template <class Self>
class LoopingAnim : public BaseAnim {
public:
    explicit LoopingAnim(Engine::Node& node) : BaseAnim(node) {}

    // Once only: later calls change nothing.
    void Init(const Hashtable& Para) {
        if (_isInit) return;
        BaseAnim::Init(Para);
        SetFrameTime(STEP_SECONDS);
        self().setUp(Para);
        if (_autoStart) RunAnim(true);
    }

    // Initialises first when needed; a running animation restarts only when
    // asked to.
    void RunAnim(bool restart) {
        if (!_isInit) Init(Hashtable());
        if (_isRunAnim) {
            if (!restart) return;
            self().StopAnim();
        }
        _isRunAnim = true;
        isTime = now();
        addEventListener(Events::Event::ENTER_FRAME, Events::handler<&Self::UpdateAnim>(&self()));
    }

    void PauseAnim() {}
    void ResumeAnim() {}

    void Dispose() {
        if (display_mc_deleted) return;
        stopListening();
        BaseAnim::Dispose();
    }

protected:
    void disposeOnEndOfLife() override { Dispose(); }
    void stopListening() {
        removeEventListener(Events::Event::ENTER_FRAME, Events::handler<&Self::UpdateAnim>(&self()));
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

}  // namespace Tavolin::Core::Display
