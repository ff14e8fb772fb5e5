#pragma once
// The pulse effect: a change shows the new number at once and pulses the
// display's scale from 1 to 1.5 and back, each half over SaledoTime seconds,
// stepped on a paced frame event every 0.01 s. A change during a pulse
// starts it again from its first half.
#include "effects/NumEffect.hpp"

class SaleTweenNum final : public NumEffect {
public:
    explicit SaleTweenNum(Engine::Node& node);

    void init(GameScoreScript& target, int score, const Hashtable& value) { NumEffect::init(target, score, value); }
    // Key: "Score" (the number to show).
    void Change(const Hashtable& value);
    // The frame-event handler.
    void UpdateTween();
    void Dispose() { NumEffect::Dispose(); }

    float SaledoTime = 0.3f;
    double SaleCurTime = 0;  // game time the current half began; 0: not yet
    bool DoBack = false;

protected:
    void disposeAsChild() override { SaleTweenNum::Dispose(); }
    void disposeOnEndOfLife() override { SaleTweenNum::Dispose(); }
};
