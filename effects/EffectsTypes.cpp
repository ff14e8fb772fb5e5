/*
 * Ties the score display, its number effects, the pop-up and the sound classes to their names in
 * template data. NumEffect is registered beside its two variants, so a template can also name the
 * plain one.
 */
#include "effects/EffectsTypes.hpp"

#include "effects/ChangeTweenNum.hpp"
#include "effects/GameScoreScript.hpp"
#include "effects/Num.hpp"
#include "effects/PopScore_style.hpp"
#include "effects/SaleTweenNum.hpp"
#include "effects/SoundManage.hpp"
#include "engine/BehaviourTypes.hpp"
#include "engine/Node.hpp"

void registerEffectsTypes(Engine::BehaviourTypes& types) {
    types.add<Num>("Num");
    types.add<GameScoreScript>("GameScoreScript");
    types.add<NumEffect>("NumEffect");
    types.add<ChangeTweenNum>("ChangeTweenNum");
    types.add<SaleTweenNum>("SaleTweenNum");
    types.add<PopScore_style>("PopScore_style");
    types.add<SoundManage>("SoundManage");
    types.add<MusicManage>("MusicManage");
}
