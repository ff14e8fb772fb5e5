/*
 * Plays clips through one audio source, either at once or by way of WaitHash. Play asks
 * CheckSoundById to book a held-back or delayed sound, which also attaches the frame handler;
 * updateTime ages the table, hands a due entry to PlaySound, and detaches once it finds the table
 * empty. The source's own clip goes a separate way, through Resume, Pause and clipsArrived, with
 * ownWanted_ remembering whether it is meant to play.
 */
#include "effects/SoundBase.hpp"

#include <string>

#include "core/EventHandler.hpp"
#include "core/Log.hpp"
#include "engine/Node.hpp"
#include "engine/Scene.hpp"
#include "engine/Services.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/AudioOutput.hpp"

using Engine::Audio::AudioOutput;
using Tavolin::Core::Events::handler;
using Tavolin::Core::Utils::Log;

SoundBase::SoundBase(Engine::Node& node)
    : DisplayObject(node), output_(node.scene().services().audio), source_(output_.createSource()) {}

SoundBase::~SoundBase() = default;

void SoundBase::setAudioSource(std::unique_ptr<Engine::Audio::AudioSource> source) {
    if (!source) {
        Log::warning("SoundBase.setAudioSource: no source given, the old one is kept");
        return;
    }
    source_ = std::move(source);
}

SoundBase::AudioClip SoundBase::clipFromField(const Hashtable& fields, std::string_view key) const {
    const Value* v = fields.Find(key);
    if (!v) return {};
    if (!v->is(Value::Kind::Text)) {
        Log::warning("SoundBase: the clip field " + std::string(key) + " must name a clip");
        return {};
    }
    AudioClip clip = output_.clips().find(v->asText());
    // Not made yet (sounds are made after the first frame): a placeholder
    // that every play looks up again, see resolved().
    if (clip.isNull()) clip = AudioClip::placeholder(v->asText());
    return clip;
}

void SoundBase::onBind(const Hashtable& fields) {
    DisplayObject::onBind(fields);
    if (AudioClip own = clipFromField(fields, "clip")) source_->setClip(std::move(own));
    if (const Value* loop = fields.Find("loop"); loop && loop->is(Value::Kind::Bool)) source_->setLoop(loop->asBool());
    if (const Value* vol = fields.Find("volume"); vol && vol->isNumber()) source_->setVolume(vol->asFloat());
    // Comes after clip, loop and volume, so that the start already uses all three.
    if (const Value* awake = fields.Find("playOnAwake"); awake && awake->is(Value::Kind::Bool) && awake->asBool()) {
        Resume();
    }
}

SoundBase::AudioClip SoundBase::resolved(const AudioClip& clip) const {
    if (clip.isNull() || clip.hasSound()) return clip;
    AudioClip made = output_.clips().find(clip.name());
    return made.isNull() ? clip : made;
}

void SoundBase::clipsArrived() {
    const AudioClip& own = source_->clip();
    // A null clip has no name to look up, and one with sound needs no replacing, so calling this
    // again does not restart running music.
    if (own.isNull() || own.hasSound()) return;
    AudioClip made = resolved(own);
    if (!made.hasSound()) return;
    source_->setClip(std::move(made));
    if (ownWanted_ && !display_mc_deleted) source_->play();
}

void SoundBase::PlaySound(int, float, float, float) {}

void SoundBase::Play(const AudioClip& SoundClip, float v, float wait, int SoundId, float delay) {
    if (display_mc_deleted) return;
    // With neither wait nor delay the short circuit skips the table and nothing is booked. A wait
    // of 0.1 with delay 0 books the id and plays; a second such call while that entry stands gets
    // false and is dropped.
    if ((wait <= 0 && delay <= 0) || CheckSoundById(SoundId, v, wait, delay)) {
        if (Engine::Trace* t = Engine::Trace::of(node().scene())) {
            t->sound(SoundId, SoundClip.name(), v, source_->mute());
        }
        source_->playOneShot(resolved(SoundClip), v);
    }
}

bool SoundBase::CheckSoundById(int SoundId, float vol, float WaitTime, float DelayTime) {
    if (!WaitHash.add(SoundId, vol, WaitTime, DelayTime, now())) return false;
    attachUpdate();
    // The entry is booked either way; false here means a delayed sound, left for updateTime to
    // play.
    return !(DelayTime > 0);
}

void SoundBase::updateTime() {
    // Tested on entry, so the handler is detached on a step after the last entry has left.
    if (WaitHash.empty()) {
        detachUpdate();
        return;
    }
    const auto step = WaitHash.age(now());
    // age() has already taken the entry out, so PlaySound can book the same id again; the delay of
    // 0 keeps it from being postponed once more.
    if (step.outcome == Effects::SoundWaitTable::Step::Outcome::Due) {
        // Booked again under a fresh hold-back when the entry carried one.
        PlaySound(step.entry.id, step.entry.vol, step.entry.waitTime, 0);
    }
}

void SoundBase::StopSound(int SoundId) {
    if (WaitHash.empty()) return;
    WaitHash.remove(SoundId);
    if (WaitHash.empty()) detachUpdate();
}

void SoundBase::Pause() {
    // Cleared so that a later clipsArrived does not start the clip. Delayed plays are lost with
    // the table, not postponed.
    ownWanted_ = false;
    source_->stop();
    detachUpdate();
    WaitHash.clear();
}

void SoundBase::Resume() {
    // Recorded even when the clip has no sound yet, which is what lets clipsArrived start it.
    ownWanted_ = true;
    if (AudioClip made = resolved(source_->clip()); made != source_->clip()) source_->setClip(std::move(made));
    // A placeholder has nothing to play yet: clipsArrived() starts the real
    // sound (asking the output to play it would only log that it cannot).
    if (const AudioClip& own = source_->clip(); own.isNull() || own.hasSound()) source_->play();
}
void SoundBase::Mute() { source_->setMute(true); }
void SoundBase::UnMute() { source_->setMute(false); }

void SoundBase::Dispose() {
    if (display_mc_deleted) return;
    WaitHash.clear();
    DisplayObject::Dispose();
}

void SoundBase::attachUpdate() {
    if (!isFrameRunning()) addEventListener(ENTER_FRAME_ID, handler<&SoundBase::updateTime>(this));
}

void SoundBase::detachUpdate() { removeEventListener(ENTER_FRAME_ID, handler<&SoundBase::updateTime>(this)); }
