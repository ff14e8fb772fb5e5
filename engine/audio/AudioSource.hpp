#pragma once
// One audio source: what a sound player owns (one per player). It plays
// clips once at a volume, any number at a time (a new play never cuts an
// older one), plays its own clip (the music) from the start, stops
// everything it plays, and can be muted: while muted every play still
// happens, silently, so timing and bookkeeping do not depend on the switch.
//
// The settings (own clip, volume, level, loop, mute) live here; a backend
// reacts to changes through the protected hooks. Volumes are 0..1: a value
// outside is clamped and a value that is not a number counts as 0, each with
// a log line.
//
// Two volumes multiply: volume() is the mix the scene gives the source (the
// music under the effects), level() the listener's own setting for it (a
// volume slider), kept apart so that neither overwrites the other. What
// reaches the speaker is gain() times each play's own volume; mute() is
// over both (a muted source is silent at any level, and unmuting brings the
// level back).
#include "engine/audio/AudioClip.hpp"

namespace Engine::Audio {

class AudioSource {
public:
    AudioSource() = default;
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Plays clip once at volume (scaled by the source's volume), overlapping
    // whatever this source already plays. A null clip is refused with a log
    // line.
    virtual void playOneShot(const AudioClip& clip, float volume) = 0;
    // Plays the source's own clip from its beginning, restarting it when it
    // is already playing. Without an own clip: a log line, nothing else.
    virtual void play() = 0;
    // Stops the own clip and every one-shot of this source.
    virtual void stop() = 0;
    // Whether the own clip is playing.
    virtual bool isPlaying() const = 0;

    const AudioClip& clip() const { return clip_; }
    // Takes effect at the next play().
    void setClip(AudioClip clip) { clip_ = std::move(clip); }

    float volume() const { return volume_; }
    void setVolume(float volume);

    // The listener's setting, 0..1 (1 until set); applies at once to what
    // the source plays, like setVolume.
    float level() const { return level_; }
    void setLevel(float level);
    // volume() * level(), mute aside.
    float gain() const { return volume_ * level_; }

    // Repeat the own clip (also repeated when the clip itself loops).
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    bool mute() const { return mute_; }
    void setMute(bool on);

    // The volume clamp of this interface, with its log line naming what.
    static float checkedVolume(float volume, const char* what);

protected:
    // volume() or level() changed: gain() is new.
    virtual void volumeChanged() {}
    virtual void muteChanged() {}

private:
    AudioClip clip_;
    float volume_ = 1;
    float level_ = 1;
    bool loop_ = false;
    bool mute_ = false;
};

}  // namespace Engine::Audio
