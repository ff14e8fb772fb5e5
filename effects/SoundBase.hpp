#pragma once
// A sound player: a display object that owns one audio source and keeps the
// table of sounds it is holding back or will play later (`WaitHash`), aged on
// its paced frame event (every 0.02 s while the table has entries).
//
// The audio source comes from the game's audio output when the player is
// made (setAudioSource replaces it). Template fields: "clip" (the name of the
// source's own clip in the output's clip library, the music), "loop" (bool),
// "volume" (0..1) and "playOnAwake" (bool: the own clip starts as soon as
// the player is made).
//
// Late sounds: a clip named before the library had it is a placeholder
// (no samples). Every play looks a placeholder up again by name, so a sound
// made after the player is heard from then on; clipsArrived() does the same
// for the own clip and starts it when it should be playing by now.
//
// Booking rules (Play and CheckSoundById): a play with neither hold-back nor
// delay is heard at once, however many of the same sound already play. With
// a hold-back, the first play of an id is heard and books the id; every
// other play of it is dropped until the table lets the id go. With a delay,
// the play is booked and heard when the delay has run out, through PlaySound
// of the player's class (the base class plays nothing by id).
#include <memory>

#include "display/DisplayObject.hpp"
#include "effects/SoundWaitTable.hpp"
#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/AudioSource.hpp"

class SoundBase : public Tavolin::Core::Display::DisplayObject {
public:
    using AudioClip = Engine::Audio::AudioClip;

    explicit SoundBase(Engine::Node& node);
    ~SoundBase() override;

    // By id: nothing on the base class.
    virtual void PlaySound(int SoundId, float v, float wait, float delay);
    void Play(const AudioClip& SoundClip, float v, float wait, int SoundId, float delay);
    // Drops the entry of that id (a delayed play is cancelled, a hold-back
    // lifted); a sound already playing is not cut.
    void StopSound(int SoundId);
    // Books an entry; true when the caller is to play the sound now.
    bool CheckSoundById(int SoundId, float vol, float WaitTime, float DelayTime);
    // The frame-event handler.
    void updateTime();
    // Stops everything the source plays and forgets every entry.
    void Pause();
    // Plays the source's own clip from its beginning.
    void Resume();
    // The library has new clips: the own clip is looked up again, and
    // started when it was meant to play (Resume or playOnAwake, no Pause
    // since) but had no sound yet.
    void clipsArrived();
    void Mute();
    void UnMute();
    void Dispose();

    Engine::Audio::AudioSource& audio() { return *source_; }
    void setAudioSource(std::unique_ptr<Engine::Audio::AudioSource> source);

    Effects::SoundWaitTable WaitHash;

protected:
    void onBind(const Hashtable& fields) override;
    void disposeAsChild() override { SoundBase::Dispose(); }
    void disposeOnEndOfLife() override { SoundBase::Dispose(); }
    // The clip of that name in the current output's library; a placeholder
    // of that name when the library has none yet; a null clip for a value
    // that is not text.
    AudioClip clipFromField(const Hashtable& fields, std::string_view key) const;
    // The clip itself, or for a placeholder the library's clip of that name
    // when it has one by now.
    AudioClip resolved(const AudioClip& clip) const;

private:
    void attachUpdate();
    void detachUpdate();

    Engine::Audio::AudioOutput& output_;  // the game's, through the scene; outlives every player
    std::unique_ptr<Engine::Audio::AudioSource> source_;
    // The own clip was asked to play (Resume, playOnAwake) and not paused.
    bool ownWanted_ = false;
};

// The background music player: the source's own clip is the music.
class MusicManage : public SoundBase {
public:
    using SoundBase::SoundBase;
};
