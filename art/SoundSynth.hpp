#pragma once
// A small additive synthesiser: tones made of partials with an envelope, a
// pitch glide and vibrato, and filtered noise bursts, mixed into a float
// stereo buffer and normalised into a Sound at the end.
//
// Deterministic: the sine comes from a fixed table, the noise from a seeded
// PCG32, no standard library distributions, so the same recipe gives the
// same bytes on every run.
#include <cstdint>
#include <string>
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

    std::size_t frames() const { return left_.size(); }

private:
    void mix(std::size_t frame, float value, float gainL, float gainR);
    void mixVoice(std::size_t first, const std::vector<float>& voice, float gainL, float gainR);

    std::vector<float> left_, right_;
    bool wrap_ = false;
};

}  // namespace Art
