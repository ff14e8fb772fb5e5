/*
 * Turns calls on sources into records and per-source gains, all held in one State. createSource()
 * passes that State to a new Source, which takes its number from the shared counter. A play scales
 * its volume by the source's gain and goes through State::write(), and the counting functions scan
 * what was kept. Nothing advances by itself: whether a clip still plays is worked out from the
 * time source when someone asks.
 */
#include "engine/audio/HeadlessAudio.hpp"

#include <utility>

#include "core/Log.hpp"

using Tavolin::Core::Utils::Log;

namespace Engine::Audio {

struct HeadlessAudio::State {
    TimeSource now;
    bool recording = true;
    int sources = 0;
    // By source number - 1: the gain each source is heard at now.
    std::vector<float> heard;
    std::size_t limit = kDefaultRecordLimit;
    std::vector<AudioRecord> records;

    double time() const { return now ? now() : 0.0; }
    // Makes room before appending, so the size never passes the limit: with a limit of 3 and 3
    // records kept, 3 - 3 + 1 = 1 is erased and the new one becomes the third.
    void write(AudioRecord r) {
        if (!recording) return;
        // Plays come a few a second: shifting the kept ones down costs less
        // than a ring's index arithmetic in every reader, and never allocates
        // once the record is full.
        if (records.size() >= limit) records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - limit + 1));
        records.push_back(std::move(r));
    }
};

class HeadlessAudio::Source final : public AudioSource {
public:
    // The counter and the heard list grow together, which is what lets source 1 own entry 0.
    // state_ is declared before serial_, so it is set by the time its counter is raised.
    explicit Source(std::shared_ptr<State> state) : state_(std::move(state)), serial_(++state_->sources) {
        state_->heard.push_back(1);
    }

    void playOneShot(const AudioClip& clip, float volume) override {
        if (clip.isNull()) {
            Log::warning("AudioSource.playOneShot: no clip");
            return;
        }
        // A play at 0.5 on a source with volume 0.8 and level 0.5 is recorded at 0.5 * 0.4 = 0.2.
        // Mute does not lower this number; it is written in its own field.
        float v = checkedVolume(volume, "AudioSource.playOneShot") * gain();
        state_->write({AudioRecord::Kind::OneShot, serial_, clip, v, state_->time(), mute()});
    }

    void play() override {
        if (clip().isNull()) {
            Log::warning("AudioSource.play: the source has no clip");
            return;
        }
        started_ = state_->time();
        playing_ = true;
        state_->write({AudioRecord::Kind::Clip, serial_, clip(), gain(), started_, mute()});
    }

    void stop() override {
        playing_ = false;
        state_->write({AudioRecord::Kind::Stop, serial_, {}, 0, state_->time(), mute()});
    }

    // playing_ stays true after a clip runs out, so its end is found from the elapsed time: a 2
    // second clip started at 10 plays at 11.9 but not at 12. A placeholder lasts 0 seconds and
    // counts as ended at once unless it loops.
    bool isPlaying() const override {
        if (!playing_) return false;
        if (loop() || clip().loops()) return true;
        return state_->time() - started_ < clip().seconds();
    }

protected:
    void volumeChanged() override { heardNow(); }
    void muteChanged() override { heardNow(); }

private:
    void heardNow() { state_->heard[static_cast<std::size_t>(serial_ - 1)] = mute() ? 0.0f : gain(); }

    std::shared_ptr<State> state_;
    int serial_;
    bool playing_ = false;
    double started_ = 0;
};

HeadlessAudio::HeadlessAudio(TimeSource now) : state_(std::make_shared<State>()) { state_->now = std::move(now); }

HeadlessAudio::~HeadlessAudio() {
    // Sources may live on; they must not call a time source whose captures
    // die with the owner of this recorder.
    state_->now = nullptr;
}

std::unique_ptr<AudioSource> HeadlessAudio::createSource() { return std::make_unique<Source>(state_); }

void HeadlessAudio::setTimeSource(TimeSource now) { state_->now = std::move(now); }
void HeadlessAudio::setRecording(bool on) { state_->recording = on; }
bool HeadlessAudio::recording() const { return state_->recording; }
void HeadlessAudio::setRecordLimit(std::size_t limit) {
    auto& records = state_->records;
    // write() erases size - limit + 1 records, which at a limit of 0 would be one more than there
    // are.
    state_->limit = limit == 0 ? 1 : limit;
    if (records.size() > state_->limit) {
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(records.size() - state_->limit));
    }
}
std::size_t HeadlessAudio::recordLimit() const { return state_->limit; }
const std::vector<AudioRecord>& HeadlessAudio::records() const { return state_->records; }
void HeadlessAudio::clearRecords() { state_->records.clear(); }

float HeadlessAudio::heardGain(int source) const {
    const auto& heard = state_->heard;
    // The lower bound is tested before the cast, which would turn a negative number into a huge
    // one.
    if (source < 1 || static_cast<std::size_t>(source) > heard.size()) return 0;
    return heard[static_cast<std::size_t>(source - 1)];
}

std::size_t HeadlessAudio::countPlays(std::string_view clipName) const {
    std::size_t n = 0;
    // Clips are matched by name, not by shared data, so a replaced clip and its successor count
    // together.
    for (const AudioRecord& r : state_->records) n += r.isPlay() && r.clip.name() == clipName;
    return n;
}

std::size_t HeadlessAudio::countHeard(std::string_view clipName) const {
    std::size_t n = 0;
    for (const AudioRecord& r : state_->records) n += r.heard() && r.clip.name() == clipName;
    return n;
}

}  // namespace Engine::Audio
