#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace talmo::reference
{

namespace
{
// Single-precision values of 2 pi and of degrees to radians, as the engine uses them.
constexpr float kTwoPiF = 6.28318530717958647692f;
constexpr float kDegToRadF = 3.14159265358979323846f / 180.0f;

/** Steps a 32-bit xorshift and returns its state as a sample in [-1, 1). */
template <class T>
T noise(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<T>(static_cast<int32_t>(x)) * static_cast<T>(4.656612873077393e-10f); // 2^-31
}

template <class T>
void advance(double& phase, T hz, T sr)
{
    phase += static_cast<double>(hz / sr);
    if (phase >= 1.0)
        phase -= 1.0;
}

template <class T>
T sine(double phase, T degrees)
{
    return std::sin(static_cast<T>(static_cast<double>(kTwoPiF) * phase) + degrees * static_cast<T>(kDegToRadF));
}

/** Saturation normalised to unity at full scale; off below a drive of 0.0005. */
template <class T>
T layerDrive(T x, T d)
{
    if (d <= 0.0005f)
        return x;
    const T gd = 9.0f * d * d + 1.0f;
    return std::tanh(gd * x) / std::tanh(gd);
}

/** Frequency of a swept layer: penv semitones above the tune, falling back with time constant ptime ms. */
template <class T>
T sweptFrequency(const Params::Layer& l, T ratio, T t)
{
    return l.tune * ratio * std::exp2((l.penv / 12.0f) * std::exp(-t / (l.ptime * 0.001f)));
}

/** Linear fade from 1 at start to 0 at start + length, applied once t passes start. */
template <class T>
T tailFade(T t, T start, T length)
{
    return t > start ? std::max<T>(0.0f, 1.0f - (t - start) / length) : 1.0f;
}
} // namespace

template <class T>
void Engine<T>::renderVoice(Voice& v, const Params& p, T r, T* out) const
{
    const T sr = sampleRate;
    const T t = static_cast<T>(v.age / static_cast<double>(sr));
    v.age += 1.0;

    const T n2 = noise<T>(v.rng);
    const T n3 = noise<T>(v.rng);

    // Layer 1: body.
    const auto& p1 = p.layers[0];
    {
        const T f1 = sweptFrequency(p1, r, t);
        advance(v.phase1, f1, sr);
        const T s = sine<T>(v.phase1, p1.phase);
        const T d1 = p1.decay;
        T e1 = std::min<T>(1.0f, t / 0.0004f + 0.15f) * std::exp(-3.0f * std::pow(t / d1, 1.6f));
        e1 *= tailFade(t, 1.3f * d1, 0.3f * d1);
        const T x = layerDrive<T>(s * e1, p1.drive);
        out[0] = std::pow(e1, 0.55f * p1.drive) * x * p1.vol;
    }

    // Layer 2: punch with a decaying second harmonic and a band-passed noise click.
    const auto& p2 = p.layers[1];
    {
        const T f2 = sweptFrequency(p2, r, t);
        advance(v.phase2, f2, sr);
        const T a = static_cast<T>(static_cast<double>(kTwoPiF) * v.phase2) + p2.phase * static_cast<T>(kDegToRadF);
        const T tonal = std::sin(a) + 0.3f * std::sin(2.0f * a) * std::exp(-t / 0.012f);
        v.clickFilter.design(std::min<T>(2.5f * f2, 0.4f * sr), 0.8333333f, sr);
        v.clickFilter.tick(n2);
        const T click = 0.9f * v.clickFilter.band * std::exp(-t / 0.004f);
        const T d2 = p2.decay;
        T e2 = std::min<T>(1.0f, t / 0.0002f + 0.1f) * std::exp(-t / (0.45f * d2));
        e2 *= tailFade(t, d2, d2);
        const T x = layerDrive<T>((tonal + click) * e2 * 0.85f, p2.drive);
        out[1] = std::pow(e2, 0.5f * p2.drive) * x * p2.vol;
    }

    // Layer 3: noise morphing into a pitch-dropping tone.
    const auto& p3 = p.layers[2];
    {
        const T f3 = r * p3.tune;
        const T c = p3.color;
        const T q = 2.5f * c + 0.5f;
        v.noiseFilter.design(f3, 1.0f / std::max<T>(q, 0.05f), sr);
        v.noiseFilter.tick(n3);
        const auto& nf = v.noiseFilter;
        const T mix = c < 0.5f ? nf.low + 2.0f * c * (2.0f * nf.band - nf.low) : 2.0f * nf.band;
        advance(v.phase3, (1.0f + std::exp(-t / 0.0015f)) * f3, sr);
        const T tone = sine<T>(v.phase3, p3.phase);
        const T w = 2.0f * std::max<T>(0.0f, c - 0.5f);
        const T d3 = p3.decay;
        T e3 = std::min<T>(1.0f, t / 0.00005f) * std::exp(-t / d3);
        e3 *= tailFade(t, 6.0f * d3, 2.0f * d3);
        const T x = layerDrive<T>((w * tone + (1.0f - 0.7f * w) * mix) * e3, p3.drive);
        out[2] = x * p3.vol;
    }

    v.endAge = static_cast<double>(std::max<T>({ 8.0f * p3.decay, 2.0f * p2.decay, 1.6f * p1.decay }) * sr) + 64.0;
}

template void Engine<float>::renderVoice(Voice&, const Params&, float, float*) const;
template void Engine<double>::renderVoice(Voice&, const Params&, double, double*) const;

} // namespace talmo::reference
