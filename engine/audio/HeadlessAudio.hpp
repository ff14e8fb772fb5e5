#pragma once
// The audio output without a sound device: every play is written down
// instead of heard, so tests can check what a player would have played,
// when, how loud, and whether the source was muted at the time.
//
// Time comes from a time source given by the owner (usually the scene's game
// time, [&scene] { return scene.time(); }); without one every record says 0.
// The time source must stay callable while sources made here are used.
//
// Sources hold the recorder's state jointly with it, so a source that
// outlives its HeadlessAudio stays safe to call (it records into the state
// nobody reads any more).
//
// The record is bounded: it keeps the latest recordLimit() entries (the
// oldest go first), so a headless run of any length holds a fixed amount of
// memory. Tests that need a longer history raise the limit.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOutput.hpp"

namespace Engine::Audio {

struct AudioRecord {
    enum class Kind {
        OneShot,  // playOneShot(clip, volume)
        Clip,     // play(): the source's own clip, from its beginning
        Stop,     // stop(): no clip; volume 0
    };
    Kind kind = Kind::OneShot;
    int source = 0;  // 1, 2, ... in the order the sources were made
    AudioClip clip;
    // After clamping, times the source's gain (its volume and level); for
    // Clip the source's gain.
    float volume = 0;
    double time = 0;
    bool muted = false;

    bool isPlay() const { return kind != Kind::Stop; }
    // Played, not muted and not at volume 0.
    bool heard() const { return isPlay() && !muted && volume > 0; }
};

class HeadlessAudio final : public AudioOutput {
public:
    using TimeSource = std::function<double()>;

    explicit HeadlessAudio(TimeSource now = {});
    ~HeadlessAudio() override;

    std::unique_ptr<AudioSource> createSource() override;

    void setTimeSource(TimeSource now);
    // Off: plays happen (and sources keep their state) but nothing is
    // written down. On by default.
    void setRecording(bool on);
    bool recording() const;

    static constexpr std::size_t kDefaultRecordLimit = 1024;
    // At least 1; a lower limit drops the oldest records at once.
    void setRecordLimit(std::size_t limit);
    std::size_t recordLimit() const;

    const std::vector<AudioRecord>& records() const;
    // Plays of a clip by name among the kept records: all of them, or only
    // those heard.
    std::size_t countPlays(std::string_view clipName) const;
    std::size_t countHeard(std::string_view clipName) const;
    void clearRecords();

    // What the speaker would get of source (its number, as in AudioRecord)
    // now, for whatever it plays and will play: its gain, 0 while it is
    // muted; 0 for a number no source of this output has.
    float heardGain(int source) const;

private:
    class Source;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace Engine::Audio
