// The mixer output: overlapping plays on the dummy audio driver, per-source
// stop and mute, and a game that runs muted when no device opens.
#include "engine/backend/sdl/SdlAudio.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/engine/Probe.hpp"
#include "tests/engine/sdl/SdlTestSupport.hpp"

namespace {

using Engine::Audio::AudioClip;
using Engine::Sdl::SdlAudio;

// Two seconds of a quiet square wave: long enough to be still playing
// whenever a test looks.
AudioClip tone(const char* name, bool loops = false) {
    std::vector<std::int16_t> samples(AudioClip::kSampleRate * 2 * AudioClip::kChannels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 200) % 2 ? 800 : -800;
    return AudioClip::make(name, std::move(samples), loops);
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.hasDevice()) << "the dummy audio driver must open (SDL_AUDIODRIVER=dummy)"; }
    SdlAudio audio;
};

TEST_F(SdlAudioTest, OneShotsOverlapAndStopPerSource) {
    auto a = audio.createSource();
    auto b = audio.createSource();
    const AudioClip shot = tone("ShootClip");
    a->playOneShot(shot, 1);
    a->playOneShot(shot, 0.5f);
    b->playOneShot(shot, 1);
    EXPECT_EQ(audio.channelsPlaying(), 3);
    a->stop();
    EXPECT_EQ(audio.channelsPlaying(), 1) << "stopping one source leaves the other's sound";
    b.reset();
    EXPECT_EQ(audio.channelsPlaying(), 0) << "a source that goes stops what it plays";
}

TEST_F(SdlAudioTest, ThirtyTwoChannelsThenOneLogLine) {
    LogCapture log;
    auto s = audio.createSource();
    const AudioClip shot = tone("ShootClip");
    for (int i = 0; i < SdlAudio::kChannels + 3; ++i) s->playOneShot(shot, 1);
    EXPECT_EQ(audio.channelsPlaying(), SdlAudio::kChannels);
    int busy = 0;
    for (const auto& l : log.lines) busy += l.find("channels busy") != std::string::npos;
    EXPECT_EQ(busy, 1);
}

TEST_F(SdlAudioTest, OwnClipPlaysRestartsAndStops) {
    auto music = audio.createSource();
    EXPECT_FALSE(music->isPlaying());
    music->setClip(tone("music", true));
    music->play();
    EXPECT_TRUE(music->isPlaying());
    music->play();  // a restart, not a second copy
    EXPECT_EQ(audio.channelsPlaying(), 1);
    music->playOneShot(tone("BeginClip"), 1);
    EXPECT_EQ(audio.channelsPlaying(), 2);
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio.channelsPlaying(), 0);
}

TEST_F(SdlAudioTest, MutedSourcesStillPlaySilently) {
    auto s = audio.createSource();
    s->setMute(true);
    s->playOneShot(tone("BubbleClip"), 1);
    EXPECT_EQ(audio.channelsPlaying(), 1) << "timing does not depend on the switch";
    s->setMute(false);
    s->setVolume(0.25f);
    EXPECT_EQ(audio.channelsPlaying(), 1);
}

TEST_F(SdlAudioTest, BadPlaysAreRefusedWithALogLine) {
    LogCapture log;
    auto s = audio.createSource();
    s->playOneShot(AudioClip{}, 1);
    s->play();
    const AudioClip pending = AudioClip::placeholder("LaterClip");
    s->playOneShot(pending, 1);
    s->playOneShot(pending, 1);
    EXPECT_EQ(audio.channelsPlaying(), 0);
    EXPECT_TRUE(log.has("without a clip"));
    int later = 0;
    for (const auto& l : log.lines) later += l.find("LaterClip") != std::string::npos;
    EXPECT_EQ(later, 1);
}

TEST(SdlAudioNoDevice, RunsMutedAndSaysSoOnce) {
    SdlTest::EnvOverride driver("SDL_AUDIODRIVER", "no-such-audio-driver");
    LogCapture log;
    SdlAudio audio;
    EXPECT_FALSE(audio.hasDevice());
    auto s = audio.createSource();
    s->setClip(tone("music", true));
    s->play();
    s->playOneShot(tone("ShootClip"), 1);
    s->setMute(true);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.channelsPlaying(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "no sound device: playing muted");
}

// Opened after the first frame: what started before waits in the mixer and
// sounds once the device opens, or goes with one log line when it cannot.
TEST(SdlAudioOpenedLater, PlaysWaitForTheDevice) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no-such-audio-driver", false}}) {
        SCOPED_TRACE(c.driver);
        SdlTest::EnvOverride driver("SDL_AUDIODRIVER", c.driver);
        LogCapture log;
        SdlAudio audio(SdlAudio::Open::Later);
        EXPECT_FALSE(audio.hasDevice());
        auto music = audio.createSource();
        music->setClip(tone("music", true));
        music->play();
        EXPECT_TRUE(music->isPlaying()) << "a play waits for the device";
        EXPECT_TRUE(log.lines.empty());
        audio.openDevice();
        audio.openDevice();  // once only
        EXPECT_EQ(audio.hasDevice(), c.opens);
        EXPECT_EQ(music->isPlaying(), c.opens);
        EXPECT_EQ(audio.channelsPlaying(), c.opens ? 1 : 0);
        EXPECT_EQ(log.has("no sound device: playing muted"), !c.opens);
        EXPECT_EQ(log.lines.size(), 1u) << "one line: the driver, or why the game is muted";
    }
}

// ALSA's own lines about a missing sound card never reach stderr: they
// become debug lines of the log (shown with --verbose). On a machine with a
// card the device opens and ALSA has nothing to say.
TEST(SdlAudioAlsa, ItsLinesGoToTheLogNotToStderr) {
    SdlTest::EnvOverride driver("SDL_AUDIODRIVER", "alsa");
    const Tavolin::Core::Utils::LogLevel before = Tavolin::Core::Utils::Log::verbosity();
    Tavolin::Core::Utils::Log::setVerbosity(Tavolin::Core::Utils::LogLevel::Debug);
    LogCapture log;
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE* caught = std::tmpfile();
    ASSERT_TRUE(saved >= 0 && caught);
    ::dup2(::fileno(caught), 2);
    bool opened = false;
    {
        SdlAudio audio;
        opened = audio.hasDevice();
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    Tavolin::Core::Utils::Log::setVerbosity(before);
    std::string written;
    std::rewind(caught);
    for (int c; (c = std::fgetc(caught)) != EOF;) written += static_cast<char>(c);
    std::fclose(caught);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
    if (!opened) {
        EXPECT_EQ(log.count("no sound device: playing muted"), 1);
    }
    // ALSA itself refused the device (no card): its reasons are debug lines.
    if (log.has("(ALSA:")) {
        EXPECT_TRUE(log.has("ALSA lib"));
    }
}

TEST(SdlAudioLifetime, SourceOutlivingTheOutputIsSafe) {
    std::unique_ptr<Engine::Audio::AudioSource> s;
    {
        SdlAudio audio;
        s = audio.createSource();
        s->playOneShot(tone("ShootClip"), 1);
    }
    s->playOneShot(tone("ShootClip"), 1);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
