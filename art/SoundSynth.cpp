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

namespace {

// Frames from .. to of the tone, each already at its envelope and gain
// (mono), into out. Each frame comes out the same whatever the range: a
// steady tone jumps to `from` (its phasors advance a block at a time, as
// when rendering from the start), a gliding one runs its recursion from the
// start and keeps the range.
void renderTone(const Tone& t, std::size_t n, std::size_t from, std::size_t to, std::vector<float>& out) {
    const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(t.env.attack * kRate));
    const std::size_t release = static_cast<std::size_t>(t.env.release * kRate);
    auto envelope = [&](std::size_t i) {
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        if (release > 0 && i + release > n) env *= static_cast<float>(n - i) / static_cast<float>(release);
        return env * t.gain;
    };
    out.assign(to - from, 0.0f);
    const bool steady = t.freqEnd <= 0 && t.vibratoRate <= 0;
    if (steady) {
        // A steady pitch: each partial is a decaying phasor z(k) = r^k. The
        // powers r^0 .. r^63 are tabled once, so a block of 64 frames is
        // z(b) * table, with no dependency from one frame to the next.
        constexpr std::size_t kBlock = 64;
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
            for (std::size_t b = 0; b < life && b < to; b += kBlock) {
                const std::size_t m = std::min(kBlock, life - b);
                if (b + m > from) {
                    const float fr = static_cast<float>(zr), fi = static_cast<float>(zi);
                    const std::size_t k0 = from > b ? from - b : 0, k1 = std::min(m, to - b);
                    float* o = out.data() + b - from;  // o[k] is frame b + k, for k0 <= k < k1
                    for (std::size_t k = k0; k < k1; ++k) o[k] += fr * powIm[k] + fi * powRe[k];  // Im(z * r^k)
                }
                const double nr = zr * pr - zi * pi;
                zi = zr * pi + zi * pr;
                zr = nr;
            }
        }
        for (std::size_t i = from; i < to; ++i) out[i - from] *= envelope(i);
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
    for (std::size_t i = 0; i < to; ++i) {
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
        if (i >= from) out[i - from] = v * envelope(i);
        if (i < glideFrames) freq *= glideStep;
    }
}

// Frames from .. to of the noise burst, each already at its envelope and
// gain (mono), into out; its filter runs from the start.
void renderNoise(const Noise& z, std::size_t n, std::size_t from, std::size_t to, std::vector<float>& out) {
    Tavolin::Core::Utils::Pcg32 random(z.seed);
    const std::size_t attack = std::max<std::size_t>(1, static_cast<std::size_t>(z.env.attack * kRate));
    const std::size_t release = static_cast<std::size_t>(z.env.release * kRate);
    const float fall = z.env.decay > 0 ? std::exp(-1.0f / (z.env.decay * kRate)) : 1.0f;
    const float sweep = (z.cutoffEnd > 0 && n > 0) ? std::pow(z.cutoffEnd / z.cutoff, 1.0f / static_cast<float>(n)) : 1.0f;
    const float k = 1.0f / std::max(z.resonance, 0.05f);
    out.assign(to - from, 0.0f);
    // Topology-preserving state variable filter; coefficients every 16 frames.
    float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0;
    float cutoff = z.cutoff, level = 1;
    for (std::size_t i = 0; i < to; ++i) {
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
        float o = z.filter == NoiseFilter::LowPass ? v2 : z.filter == NoiseFilter::BandPass ? v1 : v0 - k * v1 - v2;
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : level;
        if (i >= attack) level *= fall;
        if (release > 0 && i + release > n) env *= static_cast<float>(n - i) / static_cast<float>(release);
        if (i >= from) out[i - from] = o * env * z.gain;
        cutoff *= sweep;
    }
}

std::size_t startFrame(float start) { return static_cast<std::size_t>(std::max(start, 0.0f) * kRate); }

}  // namespace

SoundSynth::SoundSynth(float seconds, bool wrap)
    : frames_(static_cast<std::size_t>(std::max(seconds, 0.0f) * kRate)), wrap_(wrap) {}

void SoundSynth::add(const Tone& tone) {
    const auto gains = panGains(tone.pan);
    voices_.push_back({tone, startFrame(tone.start), lifeFrames(tone.length, tone.env), gains[0], gains[1]});
}

void SoundSynth::add(const Noise& noise) {
    const auto gains = panGains(noise.pan);
    voices_.push_back({noise, startFrame(noise.start), lifeFrames(noise.length, noise.env), gains[0], gains[1]});
}

// Mixes the voices a window at a time. Each voice is made only for the
// frames that fall in the window, so nothing of a voice is held between
// windows.
struct SoundSynth::Pass {
    const SoundSynth& synth;
    std::vector<float> left, right;  // the window
    std::vector<float> voice;        // one voice's frames in it

    explicit Pass(const SoundSynth& s) : synth(s) {}

    // Calls f(at, offset, count) for each stretch of the voice that lands
    // in the buffer: frames offset .. offset + count of the voice go to
    // at .. at + count. Past the end they wrap to the start or are dropped.
    template <class F>
    void forStretches(const Voice& v, F&& f) const {
        const std::size_t size = synth.frames_;
        std::size_t i = 0;
        while (i < v.length) {
            std::size_t at = v.first + i;
            if (at >= size) {
                if (!synth.wrap_) return;
                at %= size;
            }
            const std::size_t m = std::min(v.length - i, size - at);
            f(at, i, m);
            i += m;
        }
    }

    // Mixes frames w0 .. w1 into left and right (w1 - w0 of each).
    void mix(std::size_t w0, std::size_t w1) {
        left.assign(w1 - w0, 0.0f);
        right.assign(w1 - w0, 0.0f);
        for (const Voice& v : synth.voices_) {
            forStretches(v, [&](std::size_t at, std::size_t offset, std::size_t count) {
                const std::size_t s0 = std::max(at, w0), s1 = std::min(at + count, w1);
                if (s0 >= s1) return;
                const std::size_t from = offset + (s0 - at), to = from + (s1 - s0);
                if (const Tone* tone = std::get_if<Tone>(&v.recipe)) {
                    renderTone(*tone, v.length, from, to, voice);
                } else {
                    renderNoise(std::get<Noise>(v.recipe), v.length, from, to, voice);
                }
                float* l = left.data() + (s0 - w0);
                float* r = right.data() + (s0 - w0);
                for (std::size_t j = 0; j < s1 - s0; ++j) {
                    l[j] += voice[j] * v.gainL;
                    r[j] += voice[j] * v.gainR;
                }
            });
        }
    }
};

namespace {

float scaleFor(float peak, float loudest) { return loudest > 0 ? std::clamp(peak, 0.0f, 1.0f) * 32767.0f / loudest : 0.0f; }

float loudestOf(const std::vector<float>& left, const std::vector<float>& right, float loudest) {
    for (std::size_t i = 0; i < left.size(); ++i) loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
    return loudest;
}

void convert(const std::vector<float>& left, const std::vector<float>& right, float scale, std::int16_t* out) {
    for (std::size_t i = 0; i < left.size(); ++i) {
        out[2 * i] = toSample(left[i] * scale);
        out[2 * i + 1] = toSample(right[i] * scale);
    }
}

}  // namespace

Sound SoundSynth::finish(std::string name, int id, float peak, bool loops) const {
    Sound s;
    s.name = std::move(name);
    s.id = id;
    s.loops = loops;
    s.samples.resize(frames_ * 2);
    if (frames_ <= onePass_) {
        // Short enough to hold whole: mixed once.
        Pass pass(*this);
        pass.mix(0, frames_);
        convert(pass.left, pass.right, scaleFor(peak, loudestOf(pass.left, pass.right, 0)), s.samples.data());
        return s;
    }
    const float scale = scaleFor(peak, loudest());
    Pass pass(*this);
    for (std::size_t w0 = 0; w0 < frames_; w0 += window_) {
        pass.mix(w0, std::min(frames_, w0 + window_));
        convert(pass.left, pass.right, scale, s.samples.data() + 2 * w0);
    }
    return s;
}

float SoundSynth::loudest() const {
    float loudest = 0;
    Pass pass(*this);
    for (std::size_t w0 = 0; w0 < frames_; w0 += window_) {
        pass.mix(w0, std::min(frames_, w0 + window_));
        loudest = loudestOf(pass.left, pass.right, loudest);
    }
    return loudest;
}

SynthStream::SynthStream(SoundSynth synth, float peak) : synth_(std::move(synth)), scale_(scaleFor(peak, synth_.loudest())) {}
SynthStream::~SynthStream() = default;
SynthStream::SynthStream(SynthStream&&) noexcept = default;
SynthStream& SynthStream::operator=(SynthStream&&) noexcept = default;

void SynthStream::read(std::size_t frame, std::size_t count, std::int16_t* out) {
    const std::size_t size = synth_.frames_, window = synth_.window_;
    count = frame < size ? std::min(count, size - frame) : 0;
    while (count > 0) {
        const std::size_t w = frame / window;
        if (!haveWindow_ || w != window_) {
            if (!pass_) pass_ = std::make_unique<SoundSynth::Pass>(synth_);
            pass_->mix(w * window, std::min(size, (w + 1) * window));
            samples_.resize(pass_->left.size() * 2);
            convert(pass_->left, pass_->right, scale_, samples_.data());
            window_ = w;
            haveWindow_ = true;
        }
        const std::size_t offset = frame - w * window;
        const std::size_t n = std::min(count, samples_.size() / 2 - offset);
        std::copy_n(samples_.data() + 2 * offset, 2 * n, out);
        out += 2 * n;
        frame += n;
        count -= n;
    }
}

}  // namespace Art
