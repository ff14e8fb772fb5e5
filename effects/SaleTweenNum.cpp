/*
 * Runs the pulse in two halves whose state is kept in SaleCurTime and DoBack. Change resets both
 * and hooks UpdateTween to the frame event; UpdateTween then writes the scale step by step and
 * unhooks itself once the second half is over.
 */
#include "effects/SaleTweenNum.hpp"

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/ScalePulse.hpp"
#include "engine/Node.hpp"

using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

SaleTweenNum::SaleTweenNum(Engine::Node& node) : NumEffect(node) {
    Name = "SaleTweenNum";
    framespeed(0.01);
}

void SaleTweenNum::Change(const Hashtable& value) {
    if (display_mc_deleted) return;
    const Value* s = value.Find("Score");
    if (!s || !s->isNumber()) {
        Log::warning("SaleTweenNum.Change: \"Score\" is not a number");
        return;
    }
    score = s->asInt();
    ShowScore();
    SaleCurTime = 0;
    DoBack = false;
    removeEventListener(ENTER_FRAME_ID, handler<&SaleTweenNum::UpdateTween>(this));
    addEventListener(ENTER_FRAME_ID, handler<&SaleTweenNum::UpdateTween>(this));
}

void SaleTweenNum::UpdateTween() {
    GameScoreScript* target = Target.get();
    const double t = now();
    if (SaleCurTime == 0) SaleCurTime = t;
    const double elapsed = t - SaleCurTime;
    // Stays 1 on the closing step, so the display ends at its plain size.
    float s = 1;
    if (elapsed < SaledoTime) {
        s = Effects::pulseScale(elapsed, SaledoTime, DoBack);
    } else if (!DoBack) {
        // The turn leaves the scale untouched for one step; the zeroed time makes the next step
        // stamp the start of the shrinking half.
        DoBack = true;
        SaleCurTime = 0;
        return;
    } else {
        removeEventListener(ENTER_FRAME_ID, handler<&SaleTweenNum::UpdateTween>(this));
    }
    if (target) target->node().setLocalScale({s, s, s});
}
