#pragma once
// The count-up effect: the shown number climbs by AddScore in steps of
// tmp_add, one step per paced frame event, and once it has arrived (one tick
// after the last step) the named message Callback goes to CallbackTarget.
// Each Change adds to what is still to count and re-chooses the step and the
// pace from the new total (see Effects::CountUpPace). With a delay, counting
// starts after that many seconds of game time; the delay is remembered for
// later changes.
#include <string>

#include "effects/NumEffect.hpp"
#include "engine/WaitQueue.hpp"

class ChangeTweenNum final : public NumEffect {
public:
    explicit ChangeTweenNum(Engine::Node& node) : NumEffect(node) { Name = "ChangeTweenNum"; }

    // Keys: "Callback" (text), "CallbackTarget" (a node or display object).
    void init(GameScoreScript& target, int score, const Hashtable& value);
    // Keys: "Score" (amount to add), "add" (step; 0 means 5), "delay".
    void Change(const Hashtable& value);
    void reInit(int initScore);
    // The frame-event handler.
    void ScoreAddScore();
    void Dispose();

    int AddScore = 0;
    std::string Callback;
    Handle<Object> CallbackTarget;
    int tmp_add = 5;
    float delay = 0;

protected:
    void disposeAsChild() override { ChangeTweenNum::Dispose(); }
    void disposeOnEndOfLife() override { ChangeTweenNum::Dispose(); }

private:
    void DelayDoHandle();
    void attachCount();
    void detachCount();

    Engine::WaitId delayWait_ = 0;
};
