#include "effects/SoundManage.hpp"

#include <array>
#include <string>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace {

// Clip field per sound id (index = id - 1). Looked up by id, never by the
// order the fields are declared in: the declaration order has the cleared
// and failed clips the other way round. The ids are the game's (GameConfig,
// in the data layer above); the sound player's tests hold the two together.
constexpr std::array<SoundBase::AudioClip SoundManage::*, 13> kFields{
    &SoundManage::ButtonClip,     &SoundManage::Fireworks1Clip, &SoundManage::Fireworks2Clip,
    &SoundManage::Fireworks3Clip, &SoundManage::ShootClip,      &SoundManage::BounceClip,
    &SoundManage::SnapClip,       &SoundManage::NewrowClip,     &SoundManage::BurstClip,
    &SoundManage::BonusScoreClip, &SoundManage::LevelFailClip,  &SoundManage::LevelChearClip,
    &SoundManage::BeginClip,
};
constexpr std::array<const char*, 13> kFieldNames{
    "ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip",      "BounceClip",   "SnapClip",
    "NewrowClip", "BurstClip",      "BonusScoreClip", "LevelFailClip",  "LevelChearClip", "BeginClip",
};

}  // namespace

const SoundBase::AudioClip* SoundManage::clipOf(int SoundId) const {
    if (SoundId < 1 || SoundId > static_cast<int>(kFields.size())) return nullptr;
    return &(this->*kFields[static_cast<std::size_t>(SoundId - 1)]);
}

void SoundManage::PlaySound(int SoundId, float v, float wait, float delay) {
    const AudioClip* clip = clipOf(SoundId);
    if (!clip) {
        Log::warning("SoundManage.PlaySound: no sound with id " + std::to_string(SoundId));
        return;
    }
    Play(*clip, v, wait, SoundId, delay);
}

void SoundManage::onBind(const Hashtable& fields) {
    SoundBase::onBind(fields);
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (AudioClip clip = clipFromField(fields, kFieldNames[i])) this->*kFields[i] = std::move(clip);
    }
}
