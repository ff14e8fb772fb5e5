// The game's trace against what the game did: for a scripted level (a
// table of shots) the trace's pop-up scores are the pop-ups the game page
// made (amount and place) and its sounds the plays the audio output got
// (id, clip, volume, muted, time), shot by shot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "effects/GameScoreScript.hpp"
#include "effects/PopScore_style.hpp"
#include "effects/SoundManage.hpp"
#include "engine/Trace.hpp"
#include "engine/audio/HeadlessAudio.hpp"
#include "tests/app/GameFlowFixture.hpp"

namespace {

using Json = nlohmann::json;
using Tavolin::Core::Display::DisplayObjectContainer;

struct Pop {
    int amount;
    float x, y;
};
struct Play {
    std::string clip;
    float volume;
    bool muted;
    double time;
};

class TraceTest : public GameFlowFixture {
protected:
    void SetUp() override {
        GameFlowFixture::SetUp();
        trace.writeTo(&out);
        audio->setRecordLimit(1 << 16);
    }
    void TearDown() override {
        GameFlowFixture::TearDown();
        trace.writeTo(nullptr);
    }

    // The trace's lines from the n-th on.
    std::vector<Json> linesFrom(std::size_t n) const {
        std::vector<Json> lines;
        std::istringstream in(out.str());
        std::string text;
        for (std::size_t i = 0; std::getline(in, text); ++i) {
            if (i >= n) lines.push_back(Json::parse(text));
        }
        return lines;
    }
    std::size_t lineCount() const {
        const std::string s = out.str();
        return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
    }
    // The pop-ups the page has made since the last look.
    void lookForPops(MainPage& page, std::vector<Pop>& pops) {
        DisplayObjectContainer* holder = page.ScoreParent.get();
        if (!holder) return;
        // A pop-up's object comes from a pool and may show again later: a
        // pop-up is one that was not there at the last look.
        std::set<std::uint64_t> now;
        for (int i = 0; i < holder->numChildren(); ++i) {
            auto* pop = dynamic_cast<PopScore_style*>(holder->getChildAt(i));
            if (!pop) continue;
            now.insert(pop->node().serial());
            if (seen.count(pop->node().serial())) continue;
            pops.push_back({pop->Txt.get() ? pop->Txt.get()->currentScore : -1, pop->x(), pop->y()});
        }
        seen = std::move(now);
    }

    std::ostringstream out;
    std::set<std::uint64_t> seen;  // the pop-ups on show at the last look
};

TEST_F(TraceTest, PopUpScoresAndSoundsAreThoseTheGamePageGives) {
    MainPage* page = playFromMenu();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(levelRunning(*page));
    SoundManage* sound = stage().Sound.get();
    ASSERT_NE(sound, nullptr);

    struct Shot {
        float degrees;
        bool bursts;   // the shot bursts a group: pop-ups with burst sounds
        bool bounces;  // off a side wall first
    };
    // The fixture's deal of level 1: a group straight up, misses, bounces
    // with and without a burst.
    const Shot shots[] = {
        {0, true, false},  {-20, false, false}, {25, false, true},
        {-60, true, true}, {70, true, true},    {10, false, false},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE("shot at " + std::to_string(shot.degrees) + " degrees");
        ASSERT_TRUE(runUntil([&] { return readyToShoot(*page); }, 600));
        const std::size_t firstLine = lineCount();
        const std::size_t firstPlay = audio->records().size();
        std::vector<Pop> pops;
        shoot(*page, shot.degrees);
        // The shot's flight, bursts and drops, until the next can go.
        ASSERT_TRUE(runUntil(
            [&] {
                lookForPops(*page, pops);
                return readyToShoot(*page) || page->levelfail_object.get() || page->LevelClear_Object.get();
            },
            1200));
        step(60);  // the last pop-ups
        lookForPops(*page, pops);

        std::vector<Pop> tracedPops;
        std::vector<Json> tracedSounds;
        for (const Json& l : linesFrom(firstLine)) {
            if (l["e"] == "popup_score") {
                tracedPops.push_back({l["amount"].get<int>(), l["pos"][0].get<float>(), l["pos"][1].get<float>()});
            }
            if (l["e"] == "sound") tracedSounds.push_back(l);
        }
        std::vector<Play> plays;
        for (std::size_t i = firstPlay; i < audio->records().size(); ++i) {
            const Engine::Audio::AudioRecord& r = audio->records()[i];
            if (r.kind == Engine::Audio::AudioRecord::Kind::OneShot) {
                plays.push_back({r.clip.name(), r.volume, r.muted, r.time});
            }
        }

        ASSERT_EQ(tracedPops.size(), pops.size());
        for (std::size_t i = 0; i < pops.size(); ++i) {
            EXPECT_EQ(tracedPops[i].amount, pops[i].amount) << "pop-up " << i;
            EXPECT_FLOAT_EQ(tracedPops[i].x, pops[i].x) << "pop-up " << i;
            EXPECT_FLOAT_EQ(tracedPops[i].y, pops[i].y) << "pop-up " << i;
        }
        ASSERT_EQ(tracedSounds.size(), plays.size());
        int bursts = 0;
        bool bounced = false;
        for (std::size_t i = 0; i < plays.size(); ++i) {
            const Json& s = tracedSounds[i];
            const int id = s["id"].get<int>();
            const SoundBase::AudioClip* clip = sound->clipOf(id);
            ASSERT_NE(clip, nullptr) << "sound " << i << " has id " << id;
            EXPECT_EQ(clip->name(), plays[i].clip) << "sound " << i;
            EXPECT_EQ(s["clip"].get<std::string>(), plays[i].clip) << "sound " << i;
            EXPECT_FLOAT_EQ(s["volume"].get<float>(), plays[i].volume) << "sound " << i;
            EXPECT_EQ(s["muted"].get<bool>(), plays[i].muted) << "sound " << i;
            EXPECT_DOUBLE_EQ(s["t"].get<double>(), plays[i].time) << "sound " << i;
            if (id == 9) ++bursts;
            if (id == 6) bounced = true;
        }
        ASSERT_FALSE(plays.empty());
        EXPECT_EQ(tracedSounds.front()["id"], 5) << "a shot begins with the shooting sound";
        EXPECT_EQ(bursts > 0, shot.bursts);
        EXPECT_EQ(static_cast<std::size_t>(bursts), pops.size()) << "one pop-up with each burst sound";
        EXPECT_EQ(bounced, shot.bounces);
    }
}

}  // namespace
