#include "art/SoundSynth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/Random.hpp"

namespace Art {

namespace {

constexpr float kRate = static_cast<float>(Sound::kSampleRate);
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kTableSize = 4096;

// One cycle of a sine, phase in cycles.
const std::array<float, kTableSize + 1>& sineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
        }
        return t;
    }();
    return table;
}

inline float sine(const std::array<float, kTableSize + 1>& table, float phase) {
    const float x = phase * static_cast<float>(kTableSize);
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    const float a = table[static_cast<std::size_t>(i)], b = table[static_cast<std::size_t>(i + 1)];
    return a + (b - a) * f;
}

inline float wrapPhase(float p) { return p >= 1.0f ? p - std::floor(p) : p; }

// Left and right gains of a pan position, constant power.
std::array<float, 2> panGains(float pan) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
    return {std::cos(a), std::sin(a)};
}

// Frames a voice lasts: its length, cut where its envelope has died away.
std::size_t lifeFrames(float length, const Envelope& env) {
    float life = length;
    if (env.decay > 0) life = std::min(life, env.attack + env.decay * 7.0f);  // e^-7: below -60 dB
    return static_cast<std::size_t>(std::max(life, 0.0f) * kRate);
}

// Rounded to the nearest sample value, within full scale.
std::int16_t toSample(float v) {
    const float c = std::clamp(v, -32767.0f, 32767.0f);
    return static_cast<std::int16_t>(c >= 0 ? c + 0.5f : c - 0.5f);
}

}  // namespace

std::vector<Partial> squareWave(int count) {
    std::vector<Partial> p;
    for (int n = 1; n <= 2 * count; n += 2) p.push_back({static_cast<float>(n), 1.0f / static_cast<float>(n), 1});
    return p;
}

std::vector<Partial> sawWave(int count) {
    std::vector<Partial> p;
    for (int n = 1; n <= count; ++n) p.push_back({static_cast<float>(n), 1.0f / static_cast<float>(n), 1});
    return p;
}

std::vector<Partial> triangleWave(int count) {
    std::vector<Partial> p;
    for (int n = 1; n <= 2 * count; n += 2) p.push_back({static_cast<float>(n), 1.0f / static_cast<float>(n * n), 1});
    return p;
}

float noteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

SoundSynth::SoundSynth(float seconds, bool wrap)
    : left_(static_cast<std::size_t>(std::max(seconds, 0.0f) * kRate), 0.0f), right_(left_.size(), 0.0f), wrap_(wrap) {}

void SoundSynth::mix(std::size_t frame, float value, float gainL, float gainR) {
    if (frame >= left_.size()) {
        if (!wrap_ || left_.empty()) return;
        frame %= left_.size();
    }
    left_[frame] += value * gainL;
    right_[frame] += value * gainR;
}

void SoundSynth::mixVoice(std::size_t first, const std::vector<float>& voice, float gainL, float gainR) {
    const std::size_t size = left_.size();
    if (size == 0) return;
    std::size_t i = 0;
    while (i < voice.size()) {
        std::size_t at = first + i;
        if (at >= size) {
            if (!wrap_) return;
            at %= size;
        }
        const std::size_t m = std::min(voice.size() - i, size - at);
        for (std::size_t k = 0; k < m; ++k) {
            left_[at + k] += voice[i + k] * gainL;
            right_[at + k] += voice[i + k] * gainR;
        }
        i += m;
    }
}

void SoundSynth::add(const Tone& t) {
    const std::size_t first = static_cast<std::size_t>(std::max(t.start, 0.0f) * kRate);
    const std::size_t n = lifeFrames(t.length, t.env);
    const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(t.env.attack * kRate));
    const std::size_t release = static_cast<std::size_t>(t.env.release * kRate);
    const auto gains = panGains(t.pan);
    auto envelope = [&](std::size_t i) {
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        if (release > 0 && i + release > n) env *= static_cast<float>(n - i) / static_cast<float>(release);
        return env * t.gain;
    };
    const bool steady = t.freqEnd <= 0 && t.vibratoRate <= 0;
    if (steady) {
        // A steady pitch: each partial is a decaying phasor z(k) = r^k. The
        // powers r^0 .. r^63 are tabled once, so a block of 64 frames is
        // z(b) * table, with no dependency from one frame to the next.
        constexpr std::size_t kBlock = 64;
        std::vector<float> voice(n, 0.0f);
        for (const Partial& p : t.partials) {
            const double f = static_cast<double>(t.freq) * p.ratio;
            if (f >= 0.45 * Sound::kSampleRate) continue;
            const double w = 2.0 * std::numbers::pi * f / Sound::kSampleRate;
            const double fall = t.env.decay > 0 ? std::exp(-static_cast<double>(p.decayScale) / (t.env.decay * kRate)) : 1.0;
            const double cr = std::cos(w) * fall, ci = std::sin(w) * fall;
            std::array<float, kBlock> powRe{}, powIm{};
            double pr = 1, pi = 0;
            for (std::size_t k = 0; k < kBlock; ++k) {
                powRe[k] = static_cast<float>(pr);
                powIm[k] = static_cast<float>(pi);
                const double nr = pr * cr - pi * ci;
                pi = pr * ci + pi * cr;
                pr = nr;
            }
            const std::size_t life =
                t.env.decay > 0 ? std::min(n, attack + static_cast<std::size_t>(7.0f * t.env.decay / p.decayScale * kRate)) : n;
            double zr = p.gain, zi = 0;
            for (std::size_t b = 0; b < life; b += kBlock) {
                const std::size_t m = std::min(kBlock, life - b);
                const float fr = static_cast<float>(zr), fi = static_cast<float>(zi);
                float* out = voice.data() + b;
                for (std::size_t k = 0; k < m; ++k) out[k] += fr * powIm[k] + fi * powRe[k];  // Im(z * r^k)
                const double nr = zr * pr - zi * pi;
                zi = zr * pi + zi * pr;
                zr = nr;
            }
        }
        for (std::size_t i = 0; i < n; ++i) voice[i] *= envelope(i);
        mixVoice(first, voice, gains[0], gains[1]);
        return;
    }

    const auto& table = sineTable();
    const std::size_t glideFrames = static_cast<std::size_t>((t.glide > 0 ? t.glide : t.length) * kRate);
    const float glideStep = (t.freqEnd > 0 && glideFrames > 0) ? std::pow(t.freqEnd / t.freq, 1.0f / static_cast<float>(glideFrames)) : 1.0f;
    struct State {
        float phase = 0, level = 1, fall = 1, ratio = 1, gain = 0;
    };
    std::vector<State> partials;
    for (const Partial& p : t.partials) {
        State st;
        st.ratio = p.ratio;
        st.gain = p.gain;
        st.fall = t.env.decay > 0 ? std::exp(-p.decayScale / (t.env.decay * kRate)) : 1.0f;
        partials.push_back(st);
    }
    float freq = t.freq;
    float vibPhase = 0;
    const float vibAmount = 0.05776f * t.vibratoDepth;  // 2^(d/12) ~ 1 + 0.0578 d
    for (std::size_t i = 0; i < n; ++i) {
        float f = freq;
        if (t.vibratoRate > 0) {
            f *= 1.0f + vibAmount * sine(table, vibPhase);
            vibPhase = wrapPhase(vibPhase + t.vibratoRate / kRate);
        }
        float v = 0;
        for (State& st : partials) {
            const float pf = f * st.ratio;
            if (pf < 0.45f * kRate) v += st.gain * st.level * sine(table, st.phase);
            st.phase = wrapPhase(st.phase + pf / kRate);
            if (i >= attack) st.level *= st.fall;
        }
        mix(first + i, v * envelope(i), gains[0], gains[1]);
        if (i < glideFrames) freq *= glideStep;
    }
}

void SoundSynth::add(const Noise& z) {
    Tavolin::Core::Utils::Pcg32 random(z.seed);
    const std::size_t first = static_cast<std::size_t>(std::max(z.start, 0.0f) * kRate);
    const std::size_t n = lifeFrames(z.length, z.env);
    const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(z.env.attack * kRate));
    const std::size_t release = static_cast<std::size_t>(z.env.release * kRate);
    const float fall = z.env.decay > 0 ? std::exp(-1.0f / (z.env.decay * kRate)) : 1.0f;
    const float sweep = (z.cutoffEnd > 0 && n > 0) ? std::pow(z.cutoffEnd / z.cutoff, 1.0f / static_cast<float>(n)) : 1.0f;
    const auto gains = panGains(z.pan);
    const float k = 1.0f / std::max(z.resonance, 0.05f);
    // Topology-preserving state variable filter; coefficients every 16 frames.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    float cutoff = z.cutoff, level = 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 16 == 0) {
            const float g = std::tan(kPi * std::clamp(cutoff, 20.0f, 0.45f * kRate) / kRate);
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const float v0 = static_cast<float>(static_cast<std::int32_t>(random.next())) / 2147483648.0f;
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        float out = z.filter == NoiseFilter::LowPass ? v2 : z.filter == NoiseFilter::BandPass ? v1 : v0 - k * v1 - v2;
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : level;
        if (i >= attack) level *= fall;
        if (release > 0 && i + release > n) env *= static_cast<float>(n - i) / static_cast<float>(release);
        mix(first + i, out * env * z.gain, gains[0], gains[1]);
        cutoff *= sweep;
    }
}

Sound SoundSynth::finish(std::string name, int id, float peak, bool loops) const {
    Sound s;
    s.name = std::move(name);
    s.id = id;
    s.loops = loops;
    float loudest = 0;
    for (std::size_t i = 0; i < left_.size(); ++i) loudest = std::max({loudest, std::fabs(left_[i]), std::fabs(right_[i])});
    const float scale = loudest > 0 ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f;
    s.samples.resize(left_.size() * 2);
    for (std::size_t i = 0; i < left_.size(); ++i) {
        s.samples[2 * i] = toSample(left_[i] * scale);
        s.samples[2 * i + 1] = toSample(right_[i] * scale);
    }
    return s;
}

}  // namespace Art
