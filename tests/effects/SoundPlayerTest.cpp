/*
 * Checks how sounds are picked by id, held back, delayed, muted, paused and stopped, judged by the
 * records the audio output keeps. PlaySound takes an id, a volume, a hold-back time and a delay; a
 * known id with either time gets an entry in WaitHash, which the player works off on frame events.
 * Scene time therefore has to be moved on with frames before a delayed sound comes or a hold-back
 * ends. MusicManage is the other player, with one clip of its own that it starts, stops and
 * resumes.
 */
#include <gtest/gtest.h>

#include <utility>

#include "EffectsFixture.hpp"
#include "data/GameConfig.hpp"
#include "effects/SoundManage.hpp"

using Engine::Audio::AudioClip;
using Engine::Audio::AudioRecord;

namespace {

class SoundPlayer : public EffectsFixture {
protected:
    SoundPlayer() {
        // The clips as art will supply them; the template names them.
        for (const char* name : {"ButtonClip", "ShootClip", "BurstClip", "LevelFailClip", "LevelChearClip"}) {
            audio.clips().add(AudioClip::placeholder(name));
        }
        Engine::TemplateNode t;
        t.name = "Sound";
        // BeginClip is named here but was not added to the library above, which gives the tests a
        // clip whose sound is still to come.
        t.behaviours.push_back({"SoundManage",
                                Hashtable{{"ButtonClip", "ButtonClip"},
                                          {"ShootClip", "ShootClip"},
                                          {"BurstClip", "BurstClip"},
                                          {"LevelFailClip", "LevelFailClip"},
                                          {"LevelChearClip", "LevelChearClip"},
                                          {"BeginClip", "BeginClip"}},
                                {}});
        scene.templates().add("Sound", t);
        sound = scene.instantiate("Sound")->behaviour<SoundManage>();
        frames(10);  // game time moves off 0
        // Drops what setting up has logged, so that a test can count its own messages.
        log.clear();
    }

    // Runs frames until game time has moved on by seconds.
    void runFor(double seconds, double dt = 1.0 / 60) {
        // The small slack keeps rounding in the summed frame times from costing an extra frame.
        const double end = scene.time() + seconds - 1e-9;
        while (scene.time() < end) scene.runFrame(dt);
    }

    SoundManage* sound = nullptr;
};

TEST_F(SoundPlayer, ClipFieldsFollowTheIdsAndUnassignedOnesPlaySilentPlaceholders) {
    EXPECT_EQ(sound->clipOf(GameConfig::LevelFailClip)->name(), "LevelFailClip");
    EXPECT_EQ(sound->clipOf(GameConfig::LevelChearClip)->name(), "LevelChearClip");
    EXPECT_EQ(*sound->clipOf(GameConfig::ShootClip), audio.clips().find("ShootClip"));
    EXPECT_EQ(sound->clipOf(GameConfig::BeginClip)->name(), "BeginClip");  // not in the library yet
    // 0 and 14 lie just outside the ids in use and have to give null, not a neighbouring clip.
    EXPECT_EQ(sound->clipOf(0), nullptr);
    EXPECT_EQ(sound->clipOf(14), nullptr);
}

TEST_F(SoundPlayer, EveryGameSoundIdSelectsTheClipOfItsName) {
    const std::pair<int, SoundBase::AudioClip SoundManage::*> ids[] = {
        {GameConfig::ButtonClip, &SoundManage::ButtonClip},
        {GameConfig::Fireworks1Clip, &SoundManage::Fireworks1Clip},
        {GameConfig::Fireworks2Clip, &SoundManage::Fireworks2Clip},
        {GameConfig::Fireworks3Clip, &SoundManage::Fireworks3Clip},
        {GameConfig::ShootClip, &SoundManage::ShootClip},
        {GameConfig::BounceClip, &SoundManage::BounceClip},
        {GameConfig::SnapClip, &SoundManage::SnapClip},
        {GameConfig::NewrowClip, &SoundManage::NewrowClip},
        {GameConfig::BurstClip, &SoundManage::BurstClip},
        {GameConfig::BonusScoreClip, &SoundManage::BonusScoreClip},
        {GameConfig::LevelFailClip, &SoundManage::LevelFailClip},
        {GameConfig::LevelChearClip, &SoundManage::LevelChearClip},
        {GameConfig::BeginClip, &SoundManage::BeginClip},
    };
    for (const auto& [id, field] : ids) {
        SCOPED_TRACE(id);
        // Compares addresses, not clips: two unassigned fields might hold equal clips, and an id
        // leading to the wrong one would go unnoticed.
        EXPECT_EQ(sound->clipOf(id), &(sound->*field));
    }
}

// Sounds are made after the first frame: a player made before them plays
// them from the moment they arrive, and its own clip starts then if it was
// meant to be playing.
TEST_F(SoundPlayer, SoundsThatArriveLateArePlayedFromThenOn) {
    const AudioClip begin = AudioClip::make("BeginClip", std::vector<std::int16_t>(64, 100));
    sound->PlaySound(GameConfig::BeginClip, 1, 0, 0);
    ASSERT_EQ(audio.records().size(), 1u);
    // The play is recorded even though its clip has no samples yet; the missing sound is no reason
    // to drop the request.
    EXPECT_TRUE(audio.records()[0].clip.samples().empty());
    audio.clips().add(begin);
    // The same call again, with no new set-up of the player: the clip added a moment ago has to be
    // found now.
    sound->PlaySound(GameConfig::BeginClip, 1, 0, 0);
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_EQ(audio.records()[1].clip, begin);

    Engine::TemplateNode t;
    t.name = "Music";
    t.behaviours.push_back({"MusicManage", Hashtable{{"clip", "music"}, {"loop", true}, {"playOnAwake", true}}, {}});
    scene.templates().add("Music", t);
    MusicManage* music = scene.instantiate("Music")->behaviour<MusicManage>();
    EXPECT_EQ(audio.records().size(), 2u) << "on awake there is nothing to play yet: the output is not asked";
    const AudioClip loop = AudioClip::make("music", std::vector<std::int16_t>(64, 7), true);
    audio.clips().add(loop);
    // playOnAwake had nothing to start, so the start is made up for here, once the clip is in the
    // library.
    music->clipsArrived();
    ASSERT_EQ(audio.records().size(), 3u);
    EXPECT_EQ(audio.records()[2].clip, loop);
    EXPECT_TRUE(music->audio().isPlaying());
    music->clipsArrived();  // nothing new: no restart
    EXPECT_EQ(audio.records().size(), 3u);

    // Paused before its sound came: it stays quiet until resumed.
    t.name = "Menu music";
    // Only the clip name changes; loop and playOnAwake stay true, so without the Pause below this
    // player would start when its sound arrives.
    t.behaviours.back().fields.Set("clip", "menu music");
    scene.templates().add("Menu music", t);
    MusicManage* paused = scene.instantiate("Menu music")->behaviour<MusicManage>();
    paused->Pause();
    audio.clips().add(AudioClip::make("menu music", std::vector<std::int16_t>(64, 9), true));
    // Counted after Pause, so that a record made by pausing is not put down to clipsArrived.
    const std::size_t before = audio.records().size();
    paused->clipsArrived();
    EXPECT_EQ(audio.records().size(), before);
    EXPECT_FALSE(paused->audio().isPlaying());
    // Resume has to start the clip that came in the meantime, with its samples, and not the empty
    // one.
    paused->Resume();
    EXPECT_EQ(audio.records().back().clip.name(), "menu music");
    EXPECT_FALSE(audio.records().back().clip.samples().empty());
}

TEST_F(SoundPlayer, PlaysWithoutHoldBackOverlapAndUnknownIdsAreIgnored) {
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 0);
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 0);
    ASSERT_EQ(audio.countHeard("ShootClip"), 2u);
    // Both plays carry the same time: with a hold-back of 0 the second neither waits for the first
    // nor replaces it.
    EXPECT_DOUBLE_EQ(audio.records()[0].time, audio.records()[1].time);
    // No hold-back and no delay means no entry, and without entries the player has no need to
    // tick.
    EXPECT_TRUE(sound->WaitHash.empty());
    EXPECT_FALSE(sound->isFrameRunning());

    // A hold-back is asked for here on purpose: an unknown id must not leave an entry behind
    // either. Each of the four ids logs one message.
    for (int id : {0, -1, 14, 99}) sound->PlaySound(id, 1, 0.5f, 0);
    EXPECT_EQ(audio.records().size(), 2u);
    EXPECT_TRUE(sound->WaitHash.empty());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SoundPlayer, HoldBackLetsOnePlayThroughUntilItsEntryHasGone) {
    const double first = scene.time();
    // The requests fall at 0, about 0.13 and about 0.27 s, all within the 0.4 s hold-back, so only
    // the first is heard.
    for (int i = 0; i < 3; ++i) {
        sound->PlaySound(GameConfig::BurstClip, 1, 0.4f, 0);
        runFor(0.12);
    }
    EXPECT_EQ(audio.countHeard("BurstClip"), 1u);
    EXPECT_TRUE(sound->isFrameRunning());
    while (sound->WaitHash.contains(GameConfig::BurstClip)) {
        scene.runFrame(1.0 / 60);
        ASSERT_LT(scene.time(), first + 1) << "the hold-back never ended";
    }
    EXPECT_GT(scene.time(), first + 0.4);
    // The hold-back counts from the play that was heard. Had the dropped requests renewed it, it
    // would have lasted until about 0.67 s.
    EXPECT_LT(scene.time(), first + 0.4 + 0.05);  // at the first frame event after it
    sound->PlaySound(GameConfig::BurstClip, 1, 0.4f, 0);
    EXPECT_EQ(audio.countHeard("BurstClip"), 2u);
    // The next event finds an entry again; only an event with an empty
    // table lets the player stop ticking.
    EXPECT_TRUE(sound->isFrameRunning());
}

TEST_F(SoundPlayer, DelayedPlayHappensAtTheFirstEventAfterTheDelayAndBlocksTheId) {
    const double asked = scene.time();
    sound->PlaySound(GameConfig::ShootClip, 0.6f, 0, 1);
    // countPlays also takes in muted plays, so 0 here means that nothing at all was started.
    EXPECT_EQ(audio.countPlays("ShootClip"), 0u);
    runFor(0.5);
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 1);  // dropped: the id is waiting
    runFor(1);
    ASSERT_EQ(audio.countHeard("ShootClip"), 1u);
    const AudioRecord& r = audio.records().back();
    EXPECT_GE(r.time, asked + 1);
    EXPECT_LT(r.time, asked + 1 + 0.05);
    // The volume tells the two requests apart: 0.6 belongs to the first, 1 to the one dropped.
    EXPECT_FLOAT_EQ(r.volume, 0.6f);
    EXPECT_TRUE(sound->WaitHash.empty());  // no hold-back was asked for
}

TEST_F(SoundPlayer, DelayedPlayWithHoldBackIsHeldBackAfterPlaying) {
    sound->PlaySound(GameConfig::BurstClip, 1, 0.5f, 0.2f);
    // The delay of 0.2 s is over and the sound has played; the hold-back of 0.5 s starts from that
    // play and still runs.
    runFor(0.3);
    ASSERT_EQ(audio.countHeard("BurstClip"), 1u);
    ASSERT_TRUE(sound->WaitHash.contains(GameConfig::BurstClip));
    // The entry stays but its delay is used up, so from now on it only holds back.
    EXPECT_FLOAT_EQ(sound->WaitHash.find(GameConfig::BurstClip)->delayTime, 0);
    // An entry blocks only requests that ask for a hold-back themselves, so of these two calls the
    // first is heard and the second is not.
    sound->PlaySound(GameConfig::BurstClip, 1, 0, 0);  // without hold-back: always heard
    sound->PlaySound(GameConfig::BurstClip, 1, 0.5f, 0);
    EXPECT_EQ(audio.countHeard("BurstClip"), 2u);
}

TEST_F(SoundPlayer, StopSoundCancelsADelayAndLiftsAHoldBack) {
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 0.5f);
    sound->StopSound(GameConfig::ShootClip);
    // The only entry is gone, so ticking ends at once, without waiting for another frame event.
    EXPECT_FALSE(sound->isFrameRunning());
    runFor(1);
    EXPECT_EQ(audio.countPlays("ShootClip"), 0u);

    // Five seconds is far longer than this part takes; no frames run here, so only StopSound can
    // lift the hold-back.
    sound->PlaySound(GameConfig::BurstClip, 1, 5, 0);
    sound->PlaySound(GameConfig::ShootClip, 1, 5, 0);
    sound->StopSound(GameConfig::BurstClip);
    EXPECT_TRUE(sound->isFrameRunning());  // the shot's entry remains
    sound->PlaySound(GameConfig::BurstClip, 1, 5, 0);
    EXPECT_EQ(audio.countHeard("BurstClip"), 2u);
    sound->StopSound(42);  // no entry: nothing happens
    // The new burst entry and the shot's entry; stopping an id without one removes neither.
    EXPECT_EQ(sound->WaitHash.size(), 2u);
}

TEST_F(SoundPlayer, MutedPlaysStillBookTheirEntriesButAreNotHeard) {
    sound->Mute();
    sound->PlaySound(GameConfig::BurstClip, 1, 0.4f, 0);
    sound->PlaySound(GameConfig::BurstClip, 1, 0.4f, 0);
    EXPECT_TRUE(sound->WaitHash.contains(GameConfig::BurstClip));
    // Muting silences a play but does not skip it: it is recorded and its entry holds back the
    // second request, hence one play and none heard.
    EXPECT_EQ(audio.countPlays("BurstClip"), 1u);
    EXPECT_EQ(audio.countHeard("BurstClip"), 0u);
    sound->UnMute();
    // A different clip, because the hold-back of BurstClip, booked while muted, is still in force.
    sound->Play(*sound->clipOf(GameConfig::ButtonClip), 1, 0, GameConfig::ButtonClip, 0);
    EXPECT_EQ(audio.countHeard("ButtonClip"), 1u);
}

TEST_F(SoundPlayer, PauseStopsAndForgetsEverythingAndResumeRestartsTheMusic) {
    auto& music = scene.createNode("Music").addBehaviour<MusicManage>();
    music.audio().setClip(AudioClip::make("music", std::vector<std::int16_t>(64, 3), true));
    music.Resume();
    runFor(2);
    music.PlaySound(1, 1, 0, 0);  // the base player plays nothing by id
    // Due in 1 s, so within the 2 s that run after the pause it would be heard if Pause had kept
    // its entry.
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 1);
    sound->Pause();
    music.Pause();
    EXPECT_TRUE(sound->WaitHash.empty());
    EXPECT_FALSE(sound->isFrameRunning());
    const double resumed = scene.time();
    music.Resume();
    runFor(2);
    EXPECT_EQ(audio.countPlays("ShootClip"), 0u);

    std::vector<AudioRecord::Kind> musicKinds;
    for (const AudioRecord& r : audio.records()) {
        if (r.source == 2) musicKinds.push_back(r.kind);
    }
    using K = AudioRecord::Kind;
    // Started, stopped, started again. The PlaySound call on the music player adds no record, and
    // neither does a loop coming round.
    EXPECT_EQ(musicKinds, (std::vector<K>{K::Clip, K::Stop, K::Clip}));
    // Restarting the music is the last thing recorded, at the very time of Resume; nothing
    // followed in the 2 s after it.
    EXPECT_DOUBLE_EQ(audio.records().back().time, resumed);
}

TEST_F(SoundPlayer, DisposedPlayerPlaysNothing) {
    sound->PlaySound(GameConfig::BurstClip, 1, 0.4f, 0);
    sound->Dispose();
    sound->PlaySound(GameConfig::ShootClip, 1, 0, 0);
    // Frames run after Dispose as well, so a play put off to a later event would show up too.
    frames(3);
    EXPECT_EQ(audio.countPlays("ShootClip"), 0u);
}

}  // namespace
