/*
 * Checks the audio output that keeps a record of plays instead of needing a sound device. Most
 * tests set the clock by hand, call a source, and then read the output's records, its gain per
 * source, or the log lines caught along the way. Each source reports to the output that created
 * it, so the records of all its sources share one list in call order. The last two tests stand
 * apart from that fixture: one lets a source outlive its output, the other covers the library that
 * finds clips by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioOutput.hpp"
#include "engine/audio/HeadlessAudio.hpp"

using namespace Engine::Audio;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;

namespace {

// The order of the members matters: the output's clock reads now, and the sink writes to log, so
// each is declared after what it uses and destroyed before it. Time moves only when a test assigns
// now.
struct AudioFixture : ::testing::Test {
    double now = 0;
    HeadlessAudio audio{[this] { return now; }};
    std::vector<std::string> log;
    ScopedLogSink sink{[this](LogLevel, std::string_view line) { log.emplace_back(line); }};
    AudioClip shot = AudioClip::make("ShootClip", std::vector<std::int16_t>(2 * 4410, 100));  // 0.1 s
    // Samples are interleaved left and right, so 2 * 44100 of them make 44100 frames, one second
    // at the rate that makes the shot 0.1 s. The last argument makes the clip loop.
    AudioClip music = AudioClip::make("music", std::vector<std::int16_t>(2 * 44100, 7), true);
};

TEST_F(AudioFixture, OneShotsOverlapAndRecordClipVolumeTimeAndMute) {
    auto source = audio.createSource();
    source->playOneShot(shot, 1);
    source->playOneShot(shot, 0.5f);  // the first is not cut
    now = 0.25;
    source->setMute(true);
    // A muted play is still recorded, with its mute flag: it counts in countPlays but not in
    // countHeard, hence 3 against 2 below.
    source->playOneShot(shot, 1);

    ASSERT_EQ(audio.records().size(), 3u);
    const auto& r = audio.records();
    EXPECT_EQ(r[0].kind, AudioRecord::Kind::OneShot);
    EXPECT_EQ(r[0].clip, shot);
    EXPECT_FLOAT_EQ(r[1].volume, 0.5f);
    EXPECT_DOUBLE_EQ(r[2].time, 0.25);
    EXPECT_TRUE(r[2].muted);
    EXPECT_FALSE(r[2].heard());
    EXPECT_EQ(audio.countPlays("ShootClip"), 3u);
    EXPECT_EQ(audio.countHeard("ShootClip"), 2u);
}

TEST_F(AudioFixture, SourceVolumeScalesOneShotsAndBadVolumesAreClampedWithALogLine) {
    auto source = audio.createSource();
    source->setVolume(0.5f);
    struct Case {
        float given;
        float recorded;
        bool logged;
    };
    // The given volume is clamped to 0..1 before the source's 0.5 is applied: 2 becomes 1 and is
    // recorded as 0.5. Clamping the product instead would let 2 * 0.5 = 1 through. NaN becomes 0.
    const Case cases[] = {{1, 0.5f, false}, {0.5f, 0.25f, false}, {2, 0.5f, true}, {-1, 0, true}, {NAN, 0, true}};
    for (const Case& c : cases) {
        log.clear();
        audio.clearRecords();
        source->playOneShot(shot, c.given);
        ASSERT_EQ(audio.records().size(), 1u);
        EXPECT_FLOAT_EQ(audio.records()[0].volume, c.recorded) << c.given;
        EXPECT_EQ(!log.empty(), c.logged) << c.given;
    }
}

TEST_F(AudioFixture, TheListenersLevelMultipliesTheMixAtOnceAndMuteIsOverBoth) {
    // This local hides the fixture's clip of the same name, which is why the clip is reached
    // through this-> below. Sources are numbered from 1 in order of creation, so heardGain(1) is
    // the music and heardGain(2) the effects.
    auto music = audio.createSource();
    auto effects = audio.createSource();
    music->setVolume(0.5f);  // the scene's mix
    music->setClip(this->music);
    music->play();
    EXPECT_FLOAT_EQ(audio.heardGain(1), 0.5f);

    // What is playing follows a new level at once, and the next plays carry it.
    music->setLevel(0.4f);
    // Mix times level: 0.5 * 0.4 = 0.2, without a new play().
    EXPECT_FLOAT_EQ(audio.heardGain(1), 0.2f);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f) << "the mix is kept apart from the level";
    effects->setLevel(0);
    effects->playOneShot(shot, 1);
    music->play();
    EXPECT_FLOAT_EQ(audio.heardGain(2), 0.0f);
    // Record 0 is the first music play, 1 the effects' one-shot and 2 the second music play.
    EXPECT_FLOAT_EQ(audio.records().at(1).volume, 0.0f);
    EXPECT_FLOAT_EQ(audio.records().at(2).volume, 0.2f) << "one source's level leaves the other's alone";

    // Muted: silent at any level; unmuted: the level is back.
    music->setMute(true);
    // A level set while muted is kept and shows after unmuting: 0.5 * 1 = 0.5.
    music->setLevel(1);
    EXPECT_FLOAT_EQ(audio.heardGain(1), 0.0f);
    music->setMute(false);
    EXPECT_FLOAT_EQ(audio.heardGain(1), 0.5f);

    // Bad levels are clamped like volumes, with a log line; unknown sources are silent.
    log.clear();
    music->setLevel(3);
    EXPECT_FLOAT_EQ(music->level(), 1.0f);
    music->setLevel(NAN);
    EXPECT_FLOAT_EQ(music->level(), 0.0f);
    EXPECT_EQ(log.size(), 2u);
    // The two sources are 1 and 2, so 0 and 3 test the numbers just outside them.
    EXPECT_FLOAT_EQ(audio.heardGain(0), 0.0f);
    EXPECT_FLOAT_EQ(audio.heardGain(3), 0.0f);
}

TEST_F(AudioFixture, OwnClipPlaysFromTheStartStopsAndKnowsWhenItIsOver) {
    auto source = audio.createSource();
    source->setClip(shot);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    now = 0.05;
    // The clip now ends at 0.05 + 0.1 = 0.15. At 0.12 the first start would already be over, so
    // still playing there proves the restart; 0.16 is past the new end.
    source->play();  // restarts from the beginning
    now = 0.12;
    EXPECT_TRUE(source->isPlaying());
    now = 0.16;
    EXPECT_FALSE(source->isPlaying());

    source->setClip(music);  // a looping clip never runs out
    source->play();
    now = 100;
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    const auto& r = audio.records();
    // Three plays and one stop. Neither setting a clip nor a clip running out on its own adds a
    // record.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].kind, AudioRecord::Kind::Clip);
    EXPECT_DOUBLE_EQ(r[1].time, 0.05);
    EXPECT_EQ(r[2].clip, music);
    EXPECT_EQ(r[3].kind, AudioRecord::Kind::Stop);
    EXPECT_FALSE(r[3].isPlay());
}

TEST_F(AudioFixture, PlaysWithoutAClipAreRefusedWithALogLine) {
    auto source = audio.createSource();
    source->play();
    source->playOneShot(AudioClip{}, 1);
    EXPECT_TRUE(audio.records().empty());
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AudioFixture, SourcesAreNumberedAndRecordingCanBeTurnedOff) {
    auto a = audio.createSource();
    auto b = audio.createSource();
    a->playOneShot(shot, 1);
    b->playOneShot(shot, 1);
    audio.setRecording(false);
    a->playOneShot(shot, 1);
    ASSERT_EQ(audio.records().size(), 2u);
    EXPECT_EQ(audio.records()[0].source, 1);
    EXPECT_EQ(audio.records()[1].source, 2);
}

TEST_F(AudioFixture, TheRecordKeepsOnlyTheLatestPlays) {
    // A headless run plays for hours: the record must not grow with it.
    auto source = audio.createSource();
    // Far enough past the limit that old records must be dropped many times over, and not a whole
    // multiple of it.
    const std::size_t plays = 3 * HeadlessAudio::kDefaultRecordLimit + 7;
    for (std::size_t i = 0; i < plays; ++i) {
        // The time of each play is its index, so the times at the front and back tell exactly
        // which plays were kept.
        now = static_cast<double>(i);
        source->playOneShot(shot, 1);
    }
    const auto& r = audio.records();
    ASSERT_EQ(r.size(), HeadlessAudio::kDefaultRecordLimit);
    EXPECT_DOUBLE_EQ(r.front().time, static_cast<double>(plays - HeadlessAudio::kDefaultRecordLimit));
    EXPECT_DOUBLE_EQ(r.back().time, static_cast<double>(plays - 1));
    EXPECT_EQ(audio.countPlays("ShootClip"), HeadlessAudio::kDefaultRecordLimit);

    // A lower limit drops the oldest at once; the limit is at least one.
    audio.setRecordLimit(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_DOUBLE_EQ(r.front().time, static_cast<double>(plays - 2));
    // Zero is raised to one. The stop that follows then pushes out the last remaining play, which
    // shows that stops take up room in the record like plays do. The reference r sees each change,
    // as it refers to the output's own list.
    audio.setRecordLimit(0);
    EXPECT_EQ(audio.recordLimit(), 1u);
    source->stop();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.back().kind, AudioRecord::Kind::Stop);
}

TEST(AudioSourceLifetime, ASourceOutlivingItsOutputStaysSafe) {
    std::unique_ptr<AudioSource> source;
    {
        double now = 3;
        // The clock refers to a local of this block, so after the block the source must not call
        // it any more.
        HeadlessAudio audio([&now] { return now; });
        source = audio.createSource();
    }
    source->setClip(AudioClip::placeholder("music"));
    source->play();
    source->playOneShot(AudioClip::placeholder("ButtonClip"), 1);
    // The recorder's clock went with it: time reads 0, and a clip without
    // samples is over as soon as it starts. (ASan watches the rest.)
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioClipLibraryTest, FindsByNameReplacesAndRefusesNamelessClips) {
    std::vector<std::string> log;
    ScopedLogSink sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    AudioClipLibrary clips;
    AudioClip placeholder = AudioClip::placeholder("BurstClip");
    clips.add(placeholder);
    EXPECT_EQ(clips.find("BurstClip"), placeholder);
    EXPECT_TRUE(clips.find("BurstClip").samples().empty());

    AudioClip real = AudioClip::make("BurstClip", {1, 2, 3, 4, 5});  // odd: half a frame dropped
    EXPECT_EQ(real.frames(), 2u);
    // A clip added under a name already present takes its place, so the size stays at 1.
    clips.add(real);
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips.find("BurstClip"), real);
    EXPECT_TRUE(clips.find("nothing").isNull());

    log.clear();
    // A null clip and a clip with an empty name are both turned away, each with its own log line.
    clips.add(AudioClip{});
    clips.add(AudioClip::placeholder(""));
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
