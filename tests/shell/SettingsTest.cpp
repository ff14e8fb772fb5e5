// The player's settings as the whole game on the headless backend uses them:
// the volumes as the recorded audio hears them (at once, one without the
// other, under the sound switch, after a restart), bad stored values, the
// aim guide and full-screen switches, the settings window by pointer, keys
// and controller, and the menu's start level.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Log.hpp"
#include "data/GameConfig.hpp"
#include "data/GameData.hpp"
#include "display/SimpleButton.hpp"
#include "effects/SoundBase.hpp"
#include "effects/SoundManage.hpp"
#include "game/GameLogic.hpp"
#include "game/LevelConstants.hpp"
#include "game/MainPage.hpp"
#include "game/SavedRun.hpp"
#include "shell/KeyFocus.hpp"
#include "shell/MenuPage.hpp"
#include "shell/PlayerSettings.hpp"
#include "shell/SettingsWin.hpp"
#include "tests/shell/ShellFixture.hpp"
#include "tween/TweenButton.hpp"

namespace {

using Engine::Key;
using Engine::Audio::AudioRecord;
using Tavolin::Core::Display::SimpleButton;
using Tavolin::Core::Utils::LogLevel;
using Tavolin::Core::Utils::ScopedLogSink;
using Channel = PlayerSettings::Channel;

class SettingsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        settle();
    }
    void settle() { stepSeconds(0.8); }
    bool runUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) step();
        return cond();
    }
    MenuPage& menu() { return *pageAs<MenuPage>(); }
    KeyFocus& focus() { return *stage().keyFocus(); }

    // The recorder's numbers of the two players: the music is the source
    // of the menu's music, the effects the source of a button click.
    int musicSource() {
        for (const AudioRecord& r : audio->records()) {
            if (r.kind == AudioRecord::Kind::Clip) return r.source;
        }
        ADD_FAILURE() << "no music was played";
        return 0;
    }
    int effectsSource() {
        stage().Sound.get()->PlaySound(GameConfig::ButtonClip, 1, 0, 0);
        return audio->records().back().source;
    }
    float musicMix() { return stage().Music.get()->audio().volume(); }
    float heardMusic() { return audio->heardGain(musicSource()); }
    float heardEffects() { return audio->heardGain(effectsSource()); }

    SettingsWin* openWindow() {
        tap(*menu().SettingsButton.get());
        settle();
        return menu().settingsWindow();
    }
    int stored(std::string_view key) { return prefs.getInt(key, -1); }
    // A tap, then past the button's block after its release.
    void press(const Tavolin::Core::Display::DisplayObject& button) {
        tap(button);
        stepSeconds(0.6);
    }
};

TEST_F(SettingsTest, StoredVolumesAreHeardFromTheStartOneWithoutTheOther) {
    struct Case {
        int music, effects;
    };
    for (const Case c : {Case{100, 100}, Case{0, 100}, Case{100, 0}, Case{50, 30}}) {
        SCOPED_TRACE(std::to_string(c.music) + " / " + std::to_string(c.effects));
        prefs.setInt("MusicVolume", c.music);
        prefs.setInt("EffectsVolume", c.effects);
        restartGame();
        settle();
        EXPECT_FLOAT_EQ(heardMusic(), musicMix() * PlayerSettings::gainOf(c.music));
        EXPECT_FLOAT_EQ(heardEffects(), PlayerSettings::gainOf(c.effects));
        // A click is played at the effects' gain, the music at its own.
        EXPECT_FLOAT_EQ(audio->records().back().volume, PlayerSettings::gainOf(c.effects));
        EXPECT_EQ(audio->countHeard("ButtonClip") > 0, c.effects > 0);
    }
    EXPECT_FLOAT_EQ(PlayerSettings::gainOf(0), 0.0f);
    EXPECT_FLOAT_EQ(PlayerSettings::gainOf(100), 1.0f);
    EXPECT_LT(PlayerSettings::gainOf(50), 0.5f) << "half way sounds half as loud, not just a little softer";
}

TEST_F(SettingsTest, TheWindowChangesWhatPlaysAtOnceAndKeepsItAcrossARestart) {
    SettingsWin* w = openWindow();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 3; ++i) press(*w->musicDownBtn.get());
    for (int i = 0; i < 11; ++i) press(*w->effectsDownBtn.get());  // one past 0 stays at 0
    EXPECT_EQ(stored("MusicVolume"), 70);
    EXPECT_EQ(stored("EffectsVolume"), 0);
    EXPECT_FLOAT_EQ(heardMusic(), musicMix() * PlayerSettings::gainOf(70)) << "the playing music follows at once";
    EXPECT_FLOAT_EQ(heardEffects(), 0.0f);
    const std::size_t heardClicks = audio->countHeard("ButtonClip");
    press(*w->musicUpBtn.get());
    EXPECT_EQ(audio->countHeard("ButtonClip"), heardClicks) << "effects at 0 are silent";
    EXPECT_GT(heardMusic(), 0.0f) << "while the music plays on";
    press(*w->effectsUpBtn.get());
    EXPECT_EQ(stored("EffectsVolume"), 10);
    EXPECT_EQ(audio->countHeard("ButtonClip"), heardClicks + 1) << "the click of the step up is heard at the new volume";

    restartGame();
    settle();
    EXPECT_FLOAT_EQ(heardMusic(), musicMix() * PlayerSettings::gainOf(80));
    EXPECT_FLOAT_EQ(heardEffects(), PlayerSettings::gainOf(10));
}

TEST_F(SettingsTest, TheSoundSwitchHoldsForTheRunOverTheVolumes) {
    prefs.setInt("MusicVolume", 50);
    restartGame();
    settle();
    press(*menu().SoundBtn.get());  // off
    EXPECT_FLOAT_EQ(heardMusic(), 0.0f);
    EXPECT_FLOAT_EQ(heardEffects(), 0.0f);
    SettingsWin* w = openWindow();
    ASSERT_NE(w, nullptr);
    press(*w->musicUpBtn.get());
    press(*w->effectsDownBtn.get());
    EXPECT_EQ(stored("MusicVolume"), 60);
    EXPECT_FLOAT_EQ(heardMusic(), 0.0f) << "switched off is silent whatever the volume";
    press(*w->closeBtn.get());
    settle();
    press(*menu().SoundBtn.get());  // on: the volumes are back
    EXPECT_FLOAT_EQ(heardMusic(), musicMix() * PlayerSettings::gainOf(60));
    EXPECT_FLOAT_EQ(heardEffects(), PlayerSettings::gainOf(90));

    press(*menu().SoundBtn.get());  // off again, then a new run: the switch is on
    restartGame();
    settle();
    EXPECT_FLOAT_EQ(heardMusic(), musicMix() * PlayerSettings::gainOf(60));
}

// Out of range, of the wrong kind or missing: the default, one log line, and
// a bad value taken out of the store.
TEST_F(SettingsTest, BadStoredValuesGiveTheDefaultWithOneLogLine) {
    struct Case {
        const char* key;
        std::function<void(Engine::Prefs&)> store;
        bool bad;  // a warning (else the missing key's message)
    };
    const auto text = [](const char* k) { return [k](Engine::Prefs& p) { p.setString(k, "loud"); }; };
    const auto number = [](const char* k, int v) { return [k, v](Engine::Prefs& p) { p.setInt(k, v); }; };
    const auto none = [](const char* k) { return [k](Engine::Prefs& p) { p.deleteKey(k); }; };
    const Case cases[] = {
        {"MusicVolume", number("MusicVolume", 101), true}, {"MusicVolume", number("MusicVolume", -5), true},
        {"MusicVolume", text("MusicVolume"), true},        {"MusicVolume", none("MusicVolume"), false},
        {"EffectsVolume", number("EffectsVolume", 1000), true}, {"EffectsVolume", text("EffectsVolume"), true},
        {"EffectsVolume", none("EffectsVolume"), false},   {"Fullscreen", number("Fullscreen", 2), true},
        {"Fullscreen", text("Fullscreen"), true},          {"Fullscreen", none("Fullscreen"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.store(prefs);
        std::vector<std::string> lines;
        {
            ScopedLogSink sink([&](LogLevel, std::string_view line) {
                if (line.find(c.key) != std::string_view::npos) lines.emplace_back(line);
            });
            restartGame();
            settle();
            // Opening the window reads them all again: nothing more to say.
            SettingsWin* w = openWindow();
            ASSERT_NE(w, nullptr);
            press(*w->closeBtn.get());
            settle();
        }
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_FALSE(prefs.hasKey(c.key)) << "a bad value is not kept";
        EXPECT_FLOAT_EQ(heardMusic(), musicMix());
        EXPECT_FLOAT_EQ(heardEffects(), 1.0f);
        EXPECT_FALSE(backend->fullscreen());
    }
}

TEST_F(SettingsTest, TheSwitchesStoreTheAimGuideAndFullScreenAndFullScreenComesBackAtStart) {
    SettingsWin* w = openWindow();
    ASSERT_NE(w, nullptr);
    press(*w->aimBtn.get());
    EXPECT_EQ(stored("AimGuide"), 0);
    press(*w->aimBtn.get());
    EXPECT_EQ(stored("AimGuide"), 1);
    press(*w->fullBtn.get());
    EXPECT_TRUE(backend->fullscreen());
    EXPECT_EQ(stored("Fullscreen"), 1);

    restartGame();  // a new window: full screen from the store
    settle();
    EXPECT_TRUE(backend->fullscreen());
    key(Key::F11);  // the key is the same switch
    EXPECT_FALSE(backend->fullscreen());
    EXPECT_EQ(stored("Fullscreen"), 0);

    // Stored off leaves the window as the command line made it.
    headless->setFullscreen(true);
    Tavolin::Core::Utils::ScopedLogSink quiet([](LogLevel, std::string_view) {});
    PlayerSettings::applyAtStart(stage());
    EXPECT_TRUE(backend->fullscreen());
}

TEST_F(SettingsTest, TheWindowByKeysAndController) {
    // The ring shown on play, then down to the cog, and a press.
    for (int i = 0; i < 5; ++i) key(Key::Down);
    ASSERT_EQ(focus().ringButton(), menu().SettingsButton.get());
    key(Key::Enter);
    settle();
    SettingsWin* w = menu().settingsWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(focus().ringButton(), w->musicDownBtn.get()) << "the window holds the keys";

    struct Step {
        const char* what;
        Key key;
        const SimpleButton* focused;
        std::function<bool()> done;
    };
    const Step steps[] = {
        {"left steps the music down", Key::Left, w->musicDownBtn.get(), [&] { return stored("MusicVolume") == 90; }},
        {"right steps it up again", Key::Right, w->musicUpBtn.get(), [&] { return stored("MusicVolume") == 100; }},
        {"down goes to the next row", Key::Down, w->effectsDownBtn.get(), [] { return true; }},
        {"d-pad right stops at 100", Key::PadRight, w->effectsUpBtn.get(), [&] { return PlayerSettings(prefs).volume(Channel::Effects) == 100; }},
        {"d-pad left", Key::PadLeft, w->effectsDownBtn.get(), [&] { return stored("EffectsVolume") == 90; }},
        {"d-pad down", Key::PadDown, w->aimBtn.get(), [] { return true; }},
        {"right switches the aim guide", Key::Right, w->aimBtn.get(), [&] { return stored("AimGuide") == 0; }},
        {"down", Key::Down, w->fullBtn.get(), [] { return true; }},
        {"A presses", Key::PadA, w->fullBtn.get(), [&] { return backend->fullscreen(); }},
        {"down to close", Key::Down, w->closeBtn.get(), [] { return true; }},
        {"down wraps to the top", Key::Down, w->musicDownBtn.get(), [] { return true; }},
        {"up wraps to the bottom", Key::PadUp, w->closeBtn.get(), [] { return true; }},
        {"up from close", Key::Up, w->fullBtn.get(), [] { return true; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        key(s.key);
        step();
        EXPECT_EQ(focus().ringButton(), s.focused);
        EXPECT_TRUE(s.done());
    }
    EXPECT_FLOAT_EQ(heardEffects(), PlayerSettings::gainOf(90));

    // A press outside the window's buttons reaches nothing behind it.
    tap(*menu().PlayButton.get());
    settle();
    EXPECT_NE(pageAs<MenuPage>(), nullptr);
    EXPECT_EQ(menu().settingsWindow(), w);

    key(Key::PadB);  // B closes
    settle();
    EXPECT_EQ(menu().settingsWindow(), nullptr);
    key(Key::Down);
    EXPECT_NE(focus().ringButton(), nullptr) << "the keys are the menu's again";
    tap(*menu().SettingsButton.get());
    settle();
    ASSERT_NE(menu().settingsWindow(), nullptr);
    key(Key::Escape);  // and so does Escape
    settle();
    EXPECT_EQ(menu().settingsWindow(), nullptr);
}

// The start level: 1 up to the furthest level reached, by the arrows or the
// keys on the play button, wrapping round; the new run starts there with the
// level's constants and score 0, and the kept run is treated as "play game"
// treats it.
TEST_F(SettingsTest, TheMenuStartsANewRunAtALevelReached) {
    prefs.setInt("FurthestLevel", 5);
    restartGame();
    settle();
    MenuPage* m = &menu();
    ASSERT_TRUE(KeyButtons::focusable(m->LevelUpButton.get()));
    EXPECT_EQ(m->startLevel(), 1);
    press(*m->LevelDownButton.get());
    EXPECT_EQ(m->startLevel(), 5) << "down from 1 wraps to the furthest";
    press(*m->LevelUpButton.get());
    EXPECT_EQ(m->startLevel(), 1) << "up from the furthest wraps to 1";
    key(Key::Down);  // the ring on play
    key(Key::Right);
    key(Key::PadRight);
    EXPECT_EQ(m->startLevel(), 3);
    EXPECT_EQ(focus().ringButton(), m->PlayButton.get()) << "left and right on play choose, they do not move";

    key(Key::Enter);
    settle();
    MainPage* game = pageAs<MainPage>();
    ASSERT_NE(game, nullptr);
    game->handleCloseLevelTip();
    ASSERT_TRUE(runUntil([&] { return game->gameLogic() && game->gameLogic()->canShoot(); }, 600));
    const GameLogic& logic = *game->gameLogic();
    EXPECT_EQ(game->level(), 3);
    EXPECT_EQ(logic.level(), 3);
    EXPECT_EQ(logic.score(), 0);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(static_cast<int>(logic.bubbleTypes().size()), LevelConstants::colourCount(3));
    std::optional<SavedRun> kept = RunStore(prefs).load();
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->level, 3) << "the kept run is the new run's, as with play at level 1";
    EXPECT_EQ(kept->score, 0);
}

TEST_F(SettingsTest, WithoutALevelPastTheFirstThereIsNoPickerAndNoStartBeyondTheFurthest) {
    MenuPage* m = &menu();
    EXPECT_FALSE(KeyButtons::focusable(m->LevelDownButton.get()));
    EXPECT_FALSE(KeyButtons::focusable(m->LevelUpButton.get()));
    key(Key::Down);
    key(Key::Right);  // moves on, as on any menu
    EXPECT_EQ(focus().ringButton(), m->HighScoreButton.get());
    EXPECT_EQ(m->startLevel(), 1);

    // A start asked beyond the furthest level begins at 1, with a log line.
    int warnings = 0;
    ScopedLogSink sink([&](LogLevel level, std::string_view line) {
        warnings += level == LogLevel::Warning && line.find("start at level") != std::string_view::npos;
    });
    const Hashtable go{{MainPage::START_LEVEL_PARA, 2}};
    stage().GoToPage(GameConfig::MAIN_INDEX, &go);
    settle();
    MainPage* game = pageAs<MainPage>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->level(), 1);
    EXPECT_EQ(warnings, 1);
}

}  // namespace
