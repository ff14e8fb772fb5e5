/*
 * Builds the game's sound effects from code, with no recorded samples. Each recipe opens a
 * SoundSynth of a fixed length in seconds, adds tones and noise bursts at their start times, and
 * calls finish with the clip name and id. The effect method picks the recipe by id, while names
 * and idOf translate between ids and clip names. An id therefore appears in the switch, in the
 * name table order and in the finish call, and these must stay in step. Seeds are constants, so no
 * recipe depends on the clock or on earlier calls.
 */
#include "art/SoundEffects.hpp"

#include <string>

#include "art/SoundSynth.hpp"
#include "core/Random.hpp"

namespace Art {

namespace {

// Bell-like partials: slightly inharmonic, the high ones dying first.
std::vector<Partial> bell() { return {{1, 1, 1}, {2.0f, 0.45f, 1.6f}, {3.01f, 0.22f, 2.4f}, {4.17f, 0.14f, 3.5f}, {5.43f, 0.08f, 5}}; }
// A mellow brass: harmonics falling off.
std::vector<Partial> brass() { return {{1, 1, 1}, {2, 0.6f, 1.1f}, {3, 0.42f, 1.2f}, {4, 0.26f, 1.4f}, {5, 0.16f, 1.6f}, {6, 0.09f, 1.8f}}; }

Sound button() {
    SoundSynth s(0.12f);
    // The falling tone gives the blip its pitch, and the 12 ms noise burst starting with it
    // supplies the click.
    s.add(Tone{.start = 0, .length = 0.1f, .freq = 1400, .freqEnd = 1000, .glide = 0.05f,
               .partials = {{1, 1, 1}, {2, 0.2f, 2}}, .env = {0.001f, 0.022f, 0.01f}, .gain = 0.6f});
    s.add(Noise{.start = 0, .length = 0.012f, .env = {0.0005f, 0.003f, 0.002f}, .gain = 0.5f, .cutoff = 4000, .resonance = 1.2f, .seed = 11});
    return s.finish("ButtonClip", 1, 0.55f);
}

// Layers three stages in time: the whistle until 0.42 s, the bang at 0.44 s, then the crackles.
// Only the whistle and its hiss scale with pitch; bang and crackles differ between variants
// through the seed alone. The id must be a valid index into names() plus one, as the clip name is
// looked up from it.
Sound fireworks(int id, std::uint64_t seed, float pitch) {
    SoundSynth s(1.6f);
    // The rocket's whistle, rising.
    s.add(Tone{.start = 0, .length = 0.42f, .freq = 700 * pitch, .freqEnd = 1900 * pitch, .partials = {{1, 1, 1}},
               .env = {0.03f, 0, 0.06f}, .gain = 0.12f, .vibratoRate = 14, .vibratoDepth = 0.3f});
    s.add(Noise{.start = 0, .length = 0.42f, .env = {0.05f, 0, 0.05f}, .gain = 0.12f, .filter = NoiseFilter::BandPass,
                .cutoff = 1500 * pitch, .cutoffEnd = 4000 * pitch, .resonance = 2, .seed = seed});
    // The bang.
    s.add(Noise{.start = 0.44f, .length = 0.9f, .env = {0.002f, 0.18f, 0.1f}, .gain = 1.0f, .filter = NoiseFilter::LowPass,
                .cutoff = 2600, .cutoffEnd = 300, .resonance = 0.8f, .seed = seed + 1});
    s.add(Tone{.start = 0.44f, .length = 0.4f, .freq = 90, .freqEnd = 40, .env = {0.002f, 0.12f, 0.05f}, .gain = 0.6f});
    // Crackles falling out of it.
    Tavolin::Core::Utils::Pcg32 random(seed + 2);
    // The three draws per crackle stay in this order, since swapping them would change the sound
    // for a given seed. With draws from 0 to 1, crackles start between 0.55 and 1.5 s, so the last
    // ends by 1.52 s, inside the 1.6 s buffer. Later ones are quieter: the gain falls from about
    // 0.41 to 0.21.
    for (int i = 0; i < 28; ++i) {
        const float t = 0.55f + static_cast<float>(random.nextDouble()) * 0.95f;
        const float pan = static_cast<float>(random.nextDouble()) * 1.6f - 0.8f;
        const float cut = 2500 + static_cast<float>(random.nextDouble()) * 5000;
        s.add(Noise{.start = t, .length = 0.02f, .env = {0.0005f, 0.005f, 0.004f}, .gain = 0.35f * (1.5f - t * 0.6f), .pan = pan,
                    .filter = NoiseFilter::BandPass, .cutoff = cut, .resonance = 1.5f, .seed = seed + 10 + static_cast<std::uint64_t>(i)});
    }
    return s.finish(std::string(SoundEffects::names()[static_cast<std::size_t>(id - 1)]), id, 0.8f);
}

Sound shoot() {
    SoundSynth s(0.3f);
    // The band sweeping from 450 up to 5200 makes the whoosh, while the tone below drops from 240
    // to 110 for the thump.
    s.add(Noise{.start = 0, .length = 0.28f, .env = {0.04f, 0.09f, 0.05f}, .gain = 1.6f, .filter = NoiseFilter::BandPass,
                .cutoff = 450, .cutoffEnd = 5200, .resonance = 3.0f, .seed = 5});
    s.add(Tone{.start = 0, .length = 0.14f, .freq = 240, .freqEnd = 110, .env = {0.003f, 0.045f, 0.02f}, .gain = 0.45f});
    return s.finish("ShootClip", 5, 0.7f);
}

Sound bounce() {
    SoundSynth s(0.09f);
    // The 2.7 partial is not a whole multiple, so the tick sounds struck rather than sung. The
    // second tone, an octave lower at 950, gives it some body.
    s.add(Tone{.start = 0, .length = 0.08f, .freq = 1900, .partials = {{1, 1, 1}, {2.7f, 0.3f, 2}}, .env = {0.0008f, 0.012f, 0.01f}, .gain = 0.6f});
    s.add(Tone{.start = 0, .length = 0.08f, .freq = 950, .env = {0.001f, 0.02f, 0.01f}, .gain = 0.35f});
    s.add(Noise{.start = 0, .length = 0.008f, .env = {0.0004f, 0.002f, 0.002f}, .gain = 0.4f, .filter = NoiseFilter::HighPass,
                .cutoff = 5000, .seed = 6});
    return s.finish("BounceClip", 6, 0.45f);
}

Sound snap() {
    SoundSynth s(0.15f);
    // Lower than the bounce and falling, with an inharmonic 2.4 partial, which gives the knock its
    // woody colour.
    s.add(Tone{.start = 0, .length = 0.14f, .freq = 720, .freqEnd = 520, .glide = 0.04f,
               .partials = {{1, 1, 1}, {2.4f, 0.4f, 2.5f}}, .env = {0.001f, 0.03f, 0.02f}, .gain = 0.7f});
    s.add(Noise{.start = 0, .length = 0.015f, .env = {0.0005f, 0.004f, 0.004f}, .gain = 0.6f, .cutoff = 2600, .resonance = 2, .seed = 7});
    return s.finish("SnapClip", 7, 0.6f);
}

Sound newRow() {
    SoundSynth s(0.95f);
    // A wavering tone near 50 Hz and low-passed noise carry the rumble together. The shorter tone
    // that follows at 0.02 s falls an octave, from 110 to 55, and marks the onset.
    s.add(Tone{.start = 0, .length = 0.9f, .freq = 58, .freqEnd = 46, .partials = {{1, 1, 1}, {2, 0.35f, 1.2f}},
               .env = {0.08f, 0.32f, 0.2f}, .gain = 0.8f, .vibratoRate = 9, .vibratoDepth = 0.6f});
    s.add(Noise{.start = 0, .length = 0.9f, .env = {0.1f, 0.3f, 0.2f}, .gain = 1.4f, .filter = NoiseFilter::LowPass, .cutoff = 260,
                .cutoffEnd = 120, .resonance = 0.9f, .seed = 8});
    s.add(Tone{.start = 0.02f, .length = 0.3f, .freq = 110, .freqEnd = 55, .env = {0.004f, 0.09f, 0.05f}, .gain = 0.5f});
    return s.finish("NewrowClip", 8, 0.75f);
}

Sound burst() {
    SoundSynth s(0.12f);
    // The pitch climbs from 360 to 1500 with a glide of only 0.025 s, so it is heard as a pop and
    // not as a slide.
    s.add(Tone{.start = 0, .length = 0.08f, .freq = 360, .freqEnd = 1500, .glide = 0.025f, .partials = {{1, 1, 1}, {2, 0.15f, 2}},
               .env = {0.0006f, 0.016f, 0.012f}, .gain = 0.8f});
    s.add(Noise{.start = 0, .length = 0.02f, .env = {0.0004f, 0.006f, 0.005f}, .gain = 0.45f, .cutoff = 1900, .resonance = 1.2f, .seed = 9});
    return s.finish("BurstClip", 9, 0.7f);
}

Sound bonus() {
    SoundSynth s(1.0f);
    // The two notes lie seven semitones apart, a fifth, and are panned to opposite sides. The
    // second starts 0.07 s later and ends at 0.97 s, just within the buffer.
    s.add(Tone{.start = 0, .length = 0.9f, .freq = noteHz(88), .partials = bell(), .env = {0.002f, 0.3f, 0.1f}, .gain = 0.4f, .pan = -0.3f});
    s.add(Tone{.start = 0.07f, .length = 0.9f, .freq = noteHz(95), .partials = bell(), .env = {0.002f, 0.32f, 0.1f}, .gain = 0.4f, .pan = 0.3f});
    s.add(Noise{.start = 0, .length = 0.3f, .env = {0.01f, 0.08f, 0.05f}, .gain = 0.08f, .filter = NoiseFilter::HighPass,
                .cutoff = 9000, .seed = 10});
    return s.finish("BonusScoreClip", 10, 0.6f);
}

Sound levelFail() {
    SoundSynth s(2.5f);
    const float notes[4] = {67, 66, 65, 64};  // G4 F#4 F4 E4
    // Notes start 0.36 s apart and the first three last 0.34 s, leaving a 20 ms gap between them.
    // The last starts at 1.08 s and ends at 2.38 s, inside the 2.5 s buffer; it alone slides, from
    // 64 down to 62.5, and wobbles.
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const float start = 0.36f * static_cast<float>(i);
        auto voice = squareWave(5);
        // The square wave partials are turned down and a plain partial at the note's own pitch is
        // put in front, which softens the buzz.
        for (Partial& p : voice) p.gain *= 0.6f;
        voice.insert(voice.begin(), Partial{1, 0.7f, 1});
        s.add(Tone{.start = start, .length = last ? 1.3f : 0.34f, .freq = noteHz(notes[i]), .freqEnd = last ? noteHz(62.5f) : 0,
                   .glide = last ? 1.3f : 0, .partials = voice, .env = {0.012f, last ? 0.7f : 0.4f, last ? 0.3f : 0.05f},
                   .gain = 0.3f, .vibratoRate = last ? 5.5f : 0, .vibratoDepth = last ? 0.45f : 0});
    }
    return s.finish("LevelFailClip", 11, 0.45f);
}

Sound levelClear() {
    SoundSynth s(1.8f);
    const float run[3] = {72, 76, 79};  // C5 E5 G5
    // Each run note overlaps the next by 20 ms. The third ends at 0.24 + 0.14 = 0.38 s, exactly
    // where the chord enters, so changing the spacing or length means moving the chord as well.
    for (int i = 0; i < 3; ++i) {
        s.add(Tone{.start = 0.12f * static_cast<float>(i), .length = 0.14f, .freq = noteHz(run[i]), .partials = brass(),
                   .env = {0.01f, 0.3f, 0.03f}, .gain = 0.28f, .pan = -0.2f + 0.2f * static_cast<float>(i)});
    }
    const float chord[4] = {72, 76, 79, 84};
    // The four voices spread evenly across the stereo field, at -0.45, -0.15, 0.15 and 0.45.
    for (int i = 0; i < 4; ++i) {
        s.add(Tone{.start = 0.38f, .length = 1.35f, .freq = noteHz(chord[i]), .partials = brass(), .env = {0.015f, 0.9f, 0.35f},
                   .gain = 0.2f, .pan = -0.45f + 0.3f * static_cast<float>(i), .vibratoRate = 5, .vibratoDepth = 0.08f});
    }
    // A bell an octave above the top chord note and a bass two octaves below the lowest one frame
    // the chord.
    s.add(Tone{.start = 0.38f, .length = 1.2f, .freq = noteHz(96), .partials = bell(), .env = {0.002f, 0.4f, 0.2f}, .gain = 0.16f});
    s.add(Tone{.start = 0.38f, .length = 0.6f, .freq = noteHz(48), .partials = triangleWave(4), .env = {0.005f, 0.3f, 0.1f}, .gain = 0.35f});
    return s.finish("LevelChearClip", 12, 0.75f);
}

Sound begin() {
    SoundSynth s(1.0f);
    const float notes[4] = {79, 84, 88, 91};  // G5 C6 E6 G6
    // Notes enter 0.085 s apart and overlap. The last starts at 0.255 s and ends at 0.955 s,
    // within the buffer, and has the longer 0.3 decay so that the jingle rings out.
    for (int i = 0; i < 4; ++i) {
        const float t = 0.085f * static_cast<float>(i);
        s.add(Tone{.start = t, .length = 0.7f, .freq = noteHz(notes[i]), .partials = bell(), .env = {0.002f, i == 3 ? 0.3f : 0.14f, 0.1f},
                   .gain = 0.3f, .pan = -0.3f + 0.2f * static_cast<float>(i)});
        // Doubles the note an octave (12 semitones) lower, with a shorter sound that adds weight
        // to the attack.
        s.add(Tone{.start = t, .length = 0.3f, .freq = noteHz(notes[i] - 12), .partials = {{1, 1, 1}, {4, 0.2f, 4}},
                   .env = {0.002f, 0.08f, 0.05f}, .gain = 0.25f});
    }
    return s.finish("BeginClip", 13, 0.6f);
}

}  // namespace

// The order is the id order, so inserting or moving a name renumbers the clips after it. The table
// is built on the first call and lives until the program ends, so the reference stays valid.
const std::array<std::string_view, SoundEffects::kCount>& SoundEffects::names() {
    static const std::array<std::string_view, kCount> kNames{
        "ButtonClip", "Fireworks1Clip", "Fireworks2Clip", "Fireworks3Clip", "ShootClip", "BounceClip", "SnapClip",
        "NewrowClip", "BurstClip", "BonusScoreClip", "LevelFailClip", "LevelChearClip", "BeginClip"};
    return kNames;
}

// Compares whole names, case included: "SnapClip" sits at index 6 and gives 7. Returning 0 for an
// unknown name is unambiguous because ids start at 1.
int SoundEffects::idOf(std::string_view name) {
    for (std::size_t i = 0; i < names().size(); ++i) {
        if (names()[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Synthesises afresh on each call and keeps nothing. The fireworks variants share one recipe; with
// their pitch factors the whistle tops out at 1900, 2280 and 1615.
Sound SoundEffects::effect(int id) {
    switch (id) {
        case 1: return button();
        case 2: return fireworks(2, 21, 1.0f);
        case 3: return fireworks(3, 31, 1.2f);
        case 4: return fireworks(4, 41, 0.85f);
        case 5: return shoot();
        case 6: return bounce();
        case 7: return snap();
        case 8: return newRow();
        case 9: return burst();
        case 10: return bonus();
        case 11: return levelFail();
        case 12: return levelClear();
        case 13: return begin();
        default: return {};
    }
}

}  // namespace Art
