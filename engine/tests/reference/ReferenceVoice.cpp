#include "ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace talmo::reference
{

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

/** Steps a 32-bit xorshift and returns its state as a sample in [-1, 1). */
float noise(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(static_cast<int32_t>(x)) * 4.656612873077393e-10f; // 2^-31
}

void advance(double& phase, float hz, float sr)
{
    phase += static_cast<double>(hz / sr);
    if (phase >= 1.0)
        phase -= 1.0;
}

float sine(double phase, float degrees)
{
    return std::sin(static_cast<float>(kTwoPi * phase) + degrees * kDegToRad);
}

/** Saturation normalised to unity at full scale; off below a drive of 0.0005. */
float layerDrive(float x, float d)
{
    if (d <= 0.0005f)
        return x;
    const float gd = 9.0f * d * d + 1.0f;
    return std::tanh(gd * x) / std::tanh(gd);
}

/** Frequency of a swept layer: penv semitones above the tune, falling back with time constant ptime ms. */
float sweptFrequency(const Params::Layer& l, float ratio, float t)
{
    return l.tune * ratio * std::exp2((l.penv / 12.0f) * std::exp(-t / (l.ptime * 0.001f)));
}

/** Linear fade from 1 at start to 0 at start + length, applied once t passes start. */
float tailFade(float t, float start, float length)
{
    return t > start ? std::max(0.0f, 1.0f - (t - start) / length) : 1.0f;
}
} // namespace

void ReferenceEngine::renderVoice(Voice& v, const Params& p, float r, float* out) const
{
    const float sr = sampleRate;
    const float t = static_cast<float>(v.age / static_cast<double>(sr));
    v.age += 1.0;

    const float n2 = noise(v.rng);
    const float n3 = noise(v.rng);

    // Layer 1: body.
    const auto& p1 = p.layers[0];
    {
        const float f1 = sweptFrequency(p1, r, t);
        advance(v.phase1, f1, sr);
        const float s = sine(v.phase1, p1.phase);
        const float d1 = p1.decay;
        float e1 = std::min(1.0f, t / 0.0004f + 0.15f) * std::exp(-3.0f * std::pow(t / d1, 1.6f));
        e1 *= tailFade(t, 1.3f * d1, 0.3f * d1);
        const float x = layerDrive(s * e1, p1.drive);
        out[0] = std::pow(e1, 0.55f * p1.drive) * x * p1.vol;
    }

    // Layer 2: punch with a decaying second harmonic and a band-passed noise click.
    const auto& p2 = p.layers[1];
    {
        const float f2 = sweptFrequency(p2, r, t);
        advance(v.phase2, f2, sr);
        const float a = static_cast<float>(kTwoPi * v.phase2) + p2.phase * kDegToRad;
        const float tonal = std::sin(a) + 0.3f * std::sin(2.0f * a) * std::exp(-t / 0.012f);
        v.clickFilter.design(std::min(2.5f * f2, 0.4f * sr), 0.8333333f, sr);
        v.clickFilter.tick(n2);
        const float click = 0.9f * v.clickFilter.band * std::exp(-t / 0.004f);
        const float d2 = p2.decay;
        float e2 = std::min(1.0f, t / 0.0002f + 0.1f) * std::exp(-t / (0.45f * d2));
        e2 *= tailFade(t, d2, d2);
        const float x = layerDrive((tonal + click) * e2 * 0.85f, p2.drive);
        out[1] = std::pow(e2, 0.5f * p2.drive) * x * p2.vol;
    }

    // Layer 3: noise morphing into a pitch-dropping tone.
    const auto& p3 = p.layers[2];
    {
        const float f3 = r * p3.tune;
        const float c = p3.color;
        const float q = 2.5f * c + 0.5f;
        v.noiseFilter.design(f3, 1.0f / std::max(q, 0.05f), sr);
        v.noiseFilter.tick(n3);
        const auto& nf = v.noiseFilter;
        const float mix = c < 0.5f ? nf.low + 2.0f * c * (2.0f * nf.band - nf.low) : 2.0f * nf.band;
        advance(v.phase3, (1.0f + std::exp(-t / 0.0015f)) * f3, sr);
        const float tone = sine(v.phase3, p3.phase);
        const float w = 2.0f * std::max(0.0f, c - 0.5f);
        const float d3 = p3.decay;
        float e3 = std::min(1.0f, t / 0.00005f) * std::exp(-t / d3);
        e3 *= tailFade(t, 6.0f * d3, 2.0f * d3);
        const float x = layerDrive((w * tone + (1.0f - 0.7f * w) * mix) * e3, p3.drive);
        out[2] = x * p3.vol;
    }

    v.endAge = static_cast<double>(std::max({ 8.0f * p3.decay, 2.0f * p2.decay, 1.6f * p1.decay }) * sr) + 64.0;
}

} // namespace talmo::reference
