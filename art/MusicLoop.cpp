/*
 * Writes the background tune as a list of synthesiser notes. recipe() turns the chord and melody
 * tables into tones and noises at times in seconds. Both music() and stream() start from it with
 * the same peak, so a change to the tune reaches both. It takes no input and its noise seeds are
 * fixed, so each call describes the same piece.
 */
#include "art/MusicLoop.hpp"

#include <array>

#include "art/SoundSynth.hpp"

namespace Art {

namespace {

struct Chord {
    int root;                 // bass note (MIDI)
    std::array<int, 3> tones; // chord tones in the middle octave
};

// One chord a bar: recipe() indexes this by bar, so kBars must not exceed its length.
constexpr std::array<Chord, 8> kChords{{
    {48, {60, 64, 67}},  // C
    {45, {57, 60, 64}},  // Am
    {41, {53, 57, 60}},  // F
    {43, {55, 59, 62}},  // G
    {48, {60, 64, 67}},  // C
    {45, {57, 60, 64}},  // Am
    {50, {62, 65, 69}},  // Dm
    {43, {55, 59, 62}},  // G
}};

struct Note {
    float beat;
    int midi;
    float beats;
};

// Starts and lengths count in beats from the start of the loop; the last note, 31.5 plus 0.5, ends
// at beat 32, the end of bar eight.
constexpr std::array<Note, 30> kMelody{{
    {0, 76, 1}, {1, 79, 1}, {2, 84, 1.5f}, {3.5f, 81, 0.5f},
    {4, 79, 1}, {5, 76, 1}, {6, 72, 2},
    {8, 81, 1}, {9, 84, 1}, {10, 81, 1}, {11, 79, 1},
    {12, 74, 1}, {13, 79, 1}, {14, 83, 2},
    {16, 76, 0.5f}, {16.5f, 79, 0.5f}, {17, 84, 1}, {18, 88, 1.5f}, {19.5f, 86, 0.5f},
    {20, 84, 1}, {21, 81, 1}, {22, 76, 2},
    {24, 77, 1}, {25, 81, 1}, {26, 86, 1}, {27, 84, 1},
    {28, 83, 1}, {29, 86, 1}, {30, 79, 1.5f}, {31.5f, 74, 0.5f},
}};

constexpr float kPeak = 0.5f;

SoundSynth recipe() {
    // Half a second at 120 beats a minute, so eight bars of four beats last 16 seconds.
    const float beat = 60.0f / MusicLoop::kBeatsPerMinute;
    constexpr int kBars = MusicLoop::kBars;
    SoundSynth s(beat * 4 * kBars, true);
    const std::vector<Partial> bass{{1, 1, 1}, {2, 0.3f, 1.5f}, {3, 0.1f, 2}};
    const std::vector<Partial> marimba{{1, 1, 1}, {4, 0.22f, 4}, {9.8f, 0.05f, 8}};
    const std::vector<Partial> bell{{1, 1, 1}, {2, 0.3f, 1.6f}, {3.01f, 0.12f, 2.4f}, {4.2f, 0.06f, 3.5f}};
    constexpr std::array<int, 8> kArp{0, 1, 2, 3, 2, 1, 2, 3};  // 3 = root an octave up

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[static_cast<std::size_t>(bar)];
        const float t0 = static_cast<float>(bar) * 4 * beat;
        // Bass: root, octave, fifth, root.
        const std::array<std::pair<float, int>, 4> bassLine{{{0, 0}, {1.5f, 12}, {2, 7}, {3.5f, 0}}};
        for (const auto& [at, offset] : bassLine) {
            // The notes at 1.5 and 3.5 are followed by another half a beat later, so they last
            // 0.45 beat instead of 0.95. The line lies an octave below the stored root: 36, 48,
            // 43, 36 in the C bar.
            s.add(Tone{.start = t0 + at * beat, .length = beat * (offset == 12 || at == 3.5f ? 0.45f : 0.95f),
                       .freq = noteHz(static_cast<float>(chord.root - 12 + offset)), .partials = bass,
                       .env = {0.006f, 0.35f, 0.06f}, .gain = 0.34f});
        }
        // Marimba arpeggio in eighths, an octave above the chord.
        for (int i = 0; i < 8; ++i) {
            const int pick = kArp[static_cast<std::size_t>(i)];
            // Over C (60, 64, 67) the eight picks give 72, 76, 79, 84, 79, 76, 79, 84.
            const int midi = (pick == 3 ? chord.tones[0] + 12 : chord.tones[static_cast<std::size_t>(pick)]) + 12;
            s.add(Tone{.start = t0 + static_cast<float>(i) * beat * 0.5f, .length = beat * 0.9f, .freq = noteHz(static_cast<float>(midi)),
                       .partials = marimba, .env = {0.002f, 0.16f, 0.05f}, .gain = 0.11f, .pan = (i % 2 == 0) ? -0.35f : 0.35f});
        }
        // Drums: a soft kick on 1 and 3, a brush on 2 and 4, hats between.
        for (int b = 0; b < 4; ++b) {
            const float t = t0 + static_cast<float>(b) * beat;
            if (b % 2 == 0) {
                s.add(Tone{.start = t, .length = 0.22f, .freq = 130, .freqEnd = 48, .glide = 0.07f, .env = {0.002f, 0.09f, 0.04f}, .gain = 0.34f});
            } else {
                // bar * 4 + b numbers the beats 0 to 31, so no two hits share a seed: the brushes
                // end at 131 and the hats start at 200.
                s.add(Noise{.start = t, .length = 0.16f, .env = {0.003f, 0.05f, 0.04f}, .gain = 0.16f, .filter = NoiseFilter::BandPass,
                            .cutoff = 2400, .resonance = 0.8f, .seed = 100 + static_cast<std::uint64_t>(bar * 4 + b)});
            }
            s.add(Noise{.start = t + beat * 0.5f, .length = 0.05f, .env = {0.001f, 0.018f, 0.01f}, .gain = 0.12f,
                        .pan = (b % 2 == 0) ? 0.25f : -0.25f, .filter = NoiseFilter::HighPass, .cutoff = 7500,
                        .seed = 200 + static_cast<std::uint64_t>(bar * 4 + b)});
        }
    }
    for (const Note& n : kMelody) {
        // The extra half second lets a note ring on under the next one. The last starts at 15.75 s
        // and runs to 16.5 s, past the loop's 16.
        s.add(Tone{.start = n.beat * beat, .length = n.beats * beat + 0.5f, .freq = noteHz(static_cast<float>(n.midi)), .partials = bell,
                   .env = {0.003f, 0.5f, 0.25f}, .gain = 0.16f, .pan = 0.1f});
    }
    return s;
}

}  // namespace

Sound MusicLoop::music() { return recipe().finish("music", 0, kPeak, true); }

SynthStream MusicLoop::stream() { return SynthStream(recipe(), kPeak); }

}  // namespace Art
