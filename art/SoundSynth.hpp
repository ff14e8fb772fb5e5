#pragma once
// A small additive synthesiser: tones made of partials with an envelope, a
// pitch glide and vibrato, and filtered noise bursts, mixed in stereo and
// normalised into a Sound at the end.
//
// The voices are only recorded by add(); finish() mixes a long sound a
// window of frames at a time, twice (once for the loudest sample, once to
// convert), so making the 16 s music needs a few hundred kilobytes besides
// the finished sound, not a float buffer of its whole length (5.6 MB). Each
// frame gets its voices' contributions in the order they were added, so the
// result does not depend on the window size.
//
// Deterministic: the sine comes from a fixed table, the noise from a seeded
// PCG32, no standard library distributions, so the same recipe gives the
// same bytes on every run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "art/Sound.hpp"

namespace Art {

// Amplitude over a voice's life: a linear rise over `attack`, then an
// exponential fall with time constant `decay` (0: no fall), and a linear
// fade over the last `release` seconds.
struct Envelope {
    float attack = 0.004f;
    float decay = 0.2f;
    float release = 0.01f;
};

struct Partial {
    float ratio = 1;       // times the tone's frequency
    float gain = 1;
    float decayScale = 1;  // the partial dies this many times faster
};

struct Tone {
    float start = 0, length = 0.2f;  // seconds
    float freq = 440;                // Hz at the start
    float freqEnd = 0;               // glide target (0: none)
    float glide = 0;                 // seconds of the glide (0: the whole length)
    std::vector<Partial> partials{{1, 1, 1}};
    Envelope env;
    float gain = 0.5f;
    float pan = 0;  // -1 left .. 1 right
    float vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
};

enum class NoiseFilter { LowPass, BandPass, HighPass };

struct Noise {
    float start = 0, length = 0.1f;
    Envelope env;
    float gain = 0.3f;
    float pan = 0;
    NoiseFilter filter = NoiseFilter::BandPass;
    float cutoff = 1000, cutoffEnd = 0;  // Hz; cutoffEnd 0: fixed
    float resonance = 0.7f;              // filter Q
    std::uint64_t seed = 1;
};

// Partials of the classic waveforms, band-limited to `count` harmonics.
std::vector<Partial> squareWave(int count);
std::vector<Partial> sawWave(int count);
std::vector<Partial> triangleWave(int count);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
float noteHz(float midi);

class SoundSynth {
public:
    // A buffer of `seconds`; with `wrap`, what runs past the end continues
    // at the start (for seamless loops).
    explicit SoundSynth(float seconds, bool wrap = false);

    void add(const Tone& tone);
    void add(const Noise& noise);

    // Scales the mix so that its loudest sample reaches `peak` (0..1 of full
    // scale) and converts it.
    Sound finish(std::string name, int id, float peak, bool loops = false) const;

    std::size_t frames() const { return frames_; }

    // Frames mixed at a time by finish() (0.37 s, 128 kB of floats); a
    // sound of up to kOnePassFrames (3 s, the effects) is mixed in one go,
    // once. Any window gives the same samples.
    static constexpr std::size_t kWindowFrames = 16384;
    static constexpr std::size_t kOnePassFrames = 131072;
    // Both limits at once (tests).
    void setWindowFrames(std::size_t frames) { window_ = onePass_ = frames > 0 ? frames : 1; }

private:
    friend class SynthStream;
    struct Voice {
        std::variant<Tone, Noise> recipe;
        std::size_t first = 0;  // frame of its start
        std::size_t length = 0;  // frames
        float gainL = 0, gainR = 0;
    };
    struct Pass;
    // The loudest sample of the mix, over every channel and frame.
    float loudest() const;

    std::vector<Voice> voices_;  // in the order added
    std::size_t frames_ = 0;
    bool wrap_ = false;
    std::size_t window_ = kWindowFrames;
    std::size_t onePass_ = kOnePassFrames;
};

// A synthesised sound made as it is played instead of all at once: the
// samples finish() would give, a window at a time, for a sound too long to
// hold whole (the 16 s music: 2.8 MB as samples, a few hundred kB this
// way). Making it mixes the sound once, for its loudest sample; every read
// then mixes only the window it needs. One reader at a time.
class SynthStream {
public:
    SynthStream(SoundSynth synth, float peak);
    ~SynthStream();
    SynthStream(SynthStream&&) noexcept;
    SynthStream& operator=(SynthStream&&) noexcept;

    std::size_t frames() const { return synth_.frames(); }
    // count frames from `frame` on (frame + count <= frames()), interleaved
    // stereo, into out.
    void read(std::size_t frame, std::size_t count, std::int16_t* out);

private:
    SoundSynth synth_;
    float scale_ = 0;
    std::unique_ptr<SoundSynth::Pass> pass_;  // its buffers, kept for the next window
    std::size_t window_ = 0;                   // index of the window in samples_
    bool haveWindow_ = false;
    std::vector<std::int16_t> samples_;        // that window, interleaved
};

}  // namespace Art
