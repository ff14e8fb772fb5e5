#pragma once
// The sound-effect player: thirteen clips, played by the sound ids of
// GameConfig (1 ButtonClip .. 13 BeginClip). Each clip field is assigned on
// the scene template by clip name (see SoundBase::clipFromField).
#include "effects/SoundBase.hpp"

class SoundManage : public SoundBase {
public:
    using SoundBase::SoundBase;

    // Ids outside 1..13 are ignored (with a log line).
    void PlaySound(int SoundId, float v, float wait, float delay) override;
    // The clip field an id selects; null for an id outside 1..13.
    const AudioClip* clipOf(int SoundId) const;

    AudioClip ButtonClip;
    AudioClip Fireworks1Clip;
    AudioClip Fireworks2Clip;
    AudioClip Fireworks3Clip;
    AudioClip ShootClip;
    AudioClip BounceClip;
    AudioClip SnapClip;
    AudioClip NewrowClip;
    AudioClip BurstClip;
    AudioClip BonusScoreClip;
    AudioClip LevelChearClip;
    AudioClip LevelFailClip;
    AudioClip BeginClip;

protected:
    void onBind(const Hashtable& fields) override;
};
