/*
 * Keeps the number an effect has reached and passes it to the score display. The display is held
 * by a handle, so ShowScore does nothing once the display is gone or Dispose has let go of it.
 */
#include "effects/NumEffect.hpp"

#include "effects/GameScoreScript.hpp"

void NumEffect::onBind(const Hashtable& fields) {
    DisplayObject::onBind(fields);
    if (const Value* n = fields.Find("Name"); n && n->is(Value::Kind::Text)) Name = n->asText();
}

void NumEffect::init(GameScoreScript& target, int initScore, const Hashtable&) {
    Target = &target;
    score = initScore;
}

void NumEffect::ShowScore() {
    if (GameScoreScript* t = Target.get()) t->setNumber(score);
}

void NumEffect::Dispose() {
    if (display_mc_deleted) return;
    Target.reset();
    DisplayObject::Dispose();
}
