#pragma once
// The background music ("music"): eight bars at 120 beats per minute in C
// major (C Am F G | C Am Dm G), 16 seconds that loop seamlessly: a round
// bass, a marimba arpeggio, a bell melody and soft drums.
#include "art/Sound.hpp"
#include "art/SoundSynth.hpp"

namespace Art {

class MusicLoop {
public:
    static constexpr float kBeatsPerMinute = 120.0f;
    static constexpr int kBars = 8;

    static Sound music();
    // The same samples, made as they are played (art/SoundSynth.hpp).
    static SynthStream stream();
};

}  // namespace Art
