#include "KickEngine.h"
#include "VoiceShape.h"
#include "stages/Dispatch.h"
#include "stages/Lanes.h"

#include <algorithm>
#include <cmath>

namespace talmo
{

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// Below this, 2^y rounds to exactly 1 in single precision (the true value is within 0.12 units of 1).
constexpr float kSettledSweep = 2e-8f;
// Below this argument e^x is exactly 0 in single precision, with or without flushing denormals.
constexpr float kExpUnderflow = -104.0f;
// Below this argument e^x < 2^-25, so 1 + e^x rounds to exactly 1.
constexpr float kDropSettled = -18.0f;

/** Steps a 32-bit xorshift and returns its state as a sample in [-1, 1). */
float noise(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<float>(static_cast<int32_t>(x)) * 4.656612873077393e-10f; // 2^-31
}

/** The layer drive and the envelope power that shortens driven tails: out = e^power x drive(x) x vol, with
    e^power given (null when the power is 0, which gives 1 for every envelope). */
template <class M, class Layer>
void shape(const Layer& layer, float* __restrict x, const float* __restrict powered, float* __restrict out, int n)
{
    // Locals, so that the loops need not reload them after every store.
    const float gain = layer.driveGain, norm = layer.driveNorm, vol = layer.vol;
    if (layer.driven)
        for (int i = 0; i < n; ++i)
            x[i] = M::tanh(gain * x[i]) / norm;
    if (powered != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = powered[i] * x[i] * vol;
    else
        for (int i = 0; i < n; ++i)
            out[i] = 1.0f * x[i] * vol;
}

/** e^power of an envelope e = attack x e^exponent x fade. Where attack and fade are both 1 (`bare`, a
    condition on the time alone, true on one stretch of times) FastMath takes e^(exponent x power) and so
    saves a logarithm; elsewhere, and always with ExactMath, the plain power. */
template <class M, class Bare>
void envelopePower(const float* env, const float* exponent, float power, const float* t, int n, Bare&& bare,
                   float* out)
{
    int from = 0, to = 0;
    if constexpr (M::approximate)
    {
        if (bare(t[0]) && bare(t[n - 1]))
            to = n; // one stretch of times: bare at both ends is bare throughout
        else
        {
            while (from < n && !bare(t[from]))
                ++from;
            to = from;
            while (to < n && bare(t[to]))
                ++to;
        }
    }
    for (int i = 0; i < from; ++i)
        out[i] = M::pow(env[i], power);
    for (int i = from; i < to; ++i)
        out[i] = M::exp(exponent[i] * power);
    for (int i = to; i < n; ++i)
        out[i] = M::pow(env[i], power);
}

/** e^d for the small steps of a sweep recurrence: Taylor series to d^8 (|d| < 0.2), or to d^5 when the steps
    stay below 0.03, where the first term left out is below 1e-12. */
double expSmall(double d)
{
    const double d2 = d * d, d4 = d2 * d2;
    return ((1.0 + d) + d2 * (0.5 + d * (1.0 / 6.0))) +
           d4 * ((1.0 / 24.0 + d * (1.0 / 120.0)) + d2 * (1.0 / 720.0 + d * (1.0 / 5040.0)) + d4 * (1.0 / 40320.0));
}

double expSmaller(double d)
{
    const double d2 = d * d;
    return ((1.0 + d) + d2 * (0.5 + d * (1.0 / 6.0))) + (d2 * d2) * (1.0 / 24.0 + d * (1.0 / 120.0));
}

/** Frequencies tuneR x 2^(depth e^(-t / time)) of n samples from `age`, carried from sample to sample in double
    precision: e' = e k and 2^(depth e') = 2^(depth e) e^(ln 2 depth (k - 1) e). Set up afresh whenever the
    sweep changed or was not carried to this age. */
void runSweep(KickEngine::Voice::Sweep& s, float depth, float time, float tuneR, double age, double rate, float* f,
              int n)
{
    if (s.age != age || s.depth != depth || s.time != time)
    {
        s.decay = std::exp(-(age / rate) / static_cast<double>(time));
        s.ratio = std::exp2(static_cast<double>(depth) * s.decay);
        s.depth = depth;
        s.time = time;
    }
    const double k = std::exp(-1.0 / (rate * static_cast<double>(time)));
    const double c = 0.6931471805599453 * static_cast<double>(depth) * (k - 1.0);
    double e = s.decay, z = s.ratio;
    if (std::fabs(c) * e < 0.03) // e only falls
        for (int i = 0; i < n; ++i)
        {
            f[i] = tuneR * static_cast<float>(z);
            z *= expSmaller(c * e);
            e *= k;
        }
    else
        for (int i = 0; i < n; ++i)
        {
            f[i] = tuneR * static_cast<float>(z);
            z *= expSmall(c * e);
            e *= k;
        }
    s.decay = e;
    s.ratio = z;
    s.age = age + static_cast<double>(n);
}

/** 1 + e^(-t / 1.5 ms) of n samples from `age`, carried from sample to sample. */
void runDrop(KickEngine::Voice::Sweep& s, double age, double rate, float* g, int n)
{
    constexpr double time = 0.0015; // the drop's time constant, in double precision
    if (s.age != age)
        s.decay = std::exp(-(age / rate) / time);
    const double k = std::exp(-1.0 / (rate * time));
    double e = s.decay;
    for (int i = 0; i < n; ++i)
    {
        g[i] = 1.0f + static_cast<float>(e);
        e *= k;
    }
    s.decay = e;
    s.age = age + static_cast<double>(n);
}
/** The body's phase angles 2 pi phase + offset of n samples, from frequencies in Hz: the body's share of
    the serial loop, for passes in which no other layer sounds. */
void bodyAngles(double& phase, float* f1, float sampleRate, float radians, float* a1, int n)
{
    double ph = phase;
    for (int i = 0; i < n; ++i)
    {
        f1[i] = f1[i] / sampleRate;
        ph += static_cast<double>(f1[i]);
        if (ph >= 1.0)
            ph -= 1.0;
        a1[i] = static_cast<float>(kTwoPi * ph) + radians;
    }
    phase = ph;
}
} // namespace

template <class M>
TALMO_KERNEL void KickEngine::renderVoiceBlock(Voice& v, int n, float* out1, float* out2, float* out3) const
{
    // The arithmetic of the plain per-sample formulas, reorganised into passes over the block: what depends on
    // earlier samples (phases, filters, noise) runs in serial loops, everything else in loops that vectorise.
    // With FastMath the sweeps are carried from sample to sample instead of evaluated afresh.
    // Work whose result is known for the whole pass is skipped: a layer past the end of its fade is exactly
    // 0, a settled sweep is exactly the tuned frequency, and the click is exactly 0 once its envelope has
    // underflowed. Times only grow, so what holds at the first sample holds for the pass.
    if (n <= 0)
        return;
    const float sr = sampleRate;
    const double srd = static_cast<double>(sr);
    const VoiceSetup setup = block.voice; // copies: the loops need not reload them after every store
    const LayerSetup l1 = setup.layers[0];
    const LayerSetup l2 = setup.layers[1];
    const LayerSetup l3 = setup.layers[2];
    const float r = setup.fixedNote ? 1.0f : std::exp2(static_cast<float>(v.note - 36) / 12.0f);
    const float f3 = r * l3.tune;

    float t[kChunk], f1[kChunk], f2[kChunk], g3[kChunk];
    float a1[kChunk], a2[kChunk], a3[kChunk], band2[kChunk], low3[kChunk], band3[kChunk];
    float x[kChunk], env[kChunk], powered[kChunk];
    float cg[kChunk], ca1[kChunk], ca2[kChunk], ca3[kChunk];
    const double age0 = v.age;
    for (int i = 0; i < n; ++i)
        t[i] = static_cast<float>((age0 + static_cast<double>(i)) / srd);
    v.age = age0 + static_cast<double>(n);
    const float t0 = t[0];
    // A fade of max(0, 1 - (t - start) / length) is 0 from the first sample on.
    auto fadedOut = [&](float start, float length) { return t0 > start && (t0 - start) / length >= 1.0f; };
    // Once the punch and the top have faded out nothing reads their phases, noise or filters again: the body's
    // phase alone runs on.
    const bool bodyAlone = fadedOut(voice::kPunchFadeStart * l2.decay, voice::kPunchFadeLength * l2.decay) &&
                           fadedOut(voice::kTopFadeStart * l3.decay, voice::kTopFadeLength * l3.decay);

    // Frequencies. 2^y rounds to exactly 1 for y below 2e-8, and 1 + e to exactly 1 for e below 2^-25.
    auto sweep = [&](const LayerSetup& l, Voice::Sweep& state, float tuneR, float* f) {
        const float depth = l.sweepDepth, time = l.sweepTime;
        if (depth * M::sweepExp(-t0 / time) <= kSettledSweep)
            std::fill(f, f + n, tuneR);
        else if constexpr (M::approximate)
            runSweep(state, depth, time, tuneR, age0, srd, f, n);
        else
            for (int i = 0; i < n; ++i)
                f[i] = tuneR * M::sweepExp2(depth * M::sweepExp(-t[i] / time));
    };
    sweep(l1, v.sweeps[0], l1.tune * r, f1);
    const bool clickSounds = !bodyAlone && -t0 / voice::kClickSeconds >= kExpUnderflow;
    if (bodyAlone)
        bodyAngles(v.phase1, f1, sr, l1.radians, a1, n);
    else
    {
        sweep(l2, v.sweeps[1], l2.tune * r, f2);
        if (-t0 / voice::kDropSeconds < kDropSettled)
            std::fill(g3, g3 + n, 1.0f);
        else if constexpr (M::approximate)
            runDrop(v.drop, age0, srd, g3, n);
        else
            for (int i = 0; i < n; ++i)
                g3[i] = 1.0f + M::sweepExp(-t[i] / voice::kDropSeconds);

        // Increments, and the click filter's design for 2.5 x f2 at every sample.
        for (int i = 0; i < n; ++i)
        {
            f1[i] = f1[i] / sr;
            g3[i] = (g3[i] * f3) / sr;
        }
        constexpr float clickDamping = 0.8333333f;
        if (clickSounds)
        {
            constexpr float pi = 3.14159265358979323846f;
            for (int i = 0; i < n; ++i)
            {
                const float cutoff = std::min(2.5f * f2[i], 0.4f * sr);
                const float f = cutoff < 10.0f ? 10.0f : std::min(cutoff, 0.45f * sr);
                const float g = M::tan(pi * f / sr);
                cg[i] = g;
                ca1[i] = 1.0f / (1.0f + g * (g + clickDamping));
                ca2[i] = g * ca1[i];
                ca3[i] = g * ca2[i];
            }
        }
        for (int i = 0; i < n; ++i)
            f2[i] = f2[i] / sr;

        // The serial part, in one loop so that its recursions overlap: noise, phases and both noise filters, the
        // click filter in lane 0 and layer 3's filter in lane 1 (with the click's lane idle while it is silent).
        {
            uint32_t rng = v.rng;
            double ph1 = v.phase1, ph2 = v.phase2, ph3 = v.phase3;
            v.noiseFilter.design(f3, setup.noiseDamping, sr);
            const dsp::Svf both[2] = { v.clickFilter, v.noiseFilter };
            stages::SvfLanes filters = stages::SvfLanes::of(both, 2);
            const float na1 = v.noiseFilter.a1, na2 = v.noiseFilter.a2, na3 = v.noiseFilter.a3;
            if (!clickSounds)
                for (int i = 0; i < n; ++i)
                {
                    ca1[i] = ca2[i] = ca3[i] = 0.0f;
                    cg[i] = 0.0f;
                }
            const float rad1 = l1.radians, rad2 = l2.radians, rad3 = l3.radians;
            float noise2 = 0, noise3 = 0;
            for (int i = 0; i < n; ++i)
            {
                noise2 = noise(rng);
                noise3 = noise(rng);
                ph1 += static_cast<double>(f1[i]);
                if (ph1 >= 1.0)
                    ph1 -= 1.0;
                ph2 += static_cast<double>(f2[i]);
                if (ph2 >= 1.0)
                    ph2 -= 1.0;
                ph3 += static_cast<double>(g3[i]);
                if (ph3 >= 1.0)
                    ph3 -= 1.0;
                a1[i] = static_cast<float>(kTwoPi * ph1) + rad1;
                a2[i] = static_cast<float>(kTwoPi * ph2) + rad2;
                a3[i] = static_cast<float>(kTwoPi * ph3) + rad3;
                filters.a1 = stages::lanes(ca1[i], na1, 0.0f, 0.0f);
                filters.a2 = stages::lanes(ca2[i], na2, 0.0f, 0.0f);
                filters.a3 = stages::lanes(ca3[i], na3, 0.0f, 0.0f);
                filters.tick(stages::lanes(noise2, noise3, 0.0f, 0.0f));
                band2[i] = filters.band[0];
                low3[i] = filters.low[1];
                band3[i] = filters.band[1];
            }
            v.rng = rng;
            v.phase1 = ph1;
            v.phase2 = ph2;
            v.phase3 = ph3;
            if (clickSounds)
            {
                v.clickFilter.g = cg[n - 1]; // the design of the last sample
                v.clickFilter.k = clickDamping;
                v.clickFilter.a1 = ca1[n - 1];
                v.clickFilter.a2 = ca2[n - 1];
                v.clickFilter.a3 = ca3[n - 1];
                filters.store(v.clickFilter, 0, noise2);
            }
            filters.store(v.noiseFilter, 1, noise3);
        }
    }

    // Layer 1: body.
    {
        const float d1 = l1.decay, power = l1.envPower;
        const float fadeStart = voice::kBodyFadeStart * d1, fadeLength = voice::kBodyFadeLength * d1;
        if (fadedOut(fadeStart, fadeLength))
            std::fill(out1, out1 + n, 0.0f);
        else
        {
            float exponent[kChunk];
            for (int i = 0; i < n; ++i)
            {
                const float fade = std::max(0.0f, 1.0f - (t[i] - fadeStart) / fadeLength);
                exponent[i] = -3.0f * M::pow(t[i] / d1, 1.6f);
                env[i] = std::min(1.0f, t[i] / voice::kBodyAttackSeconds + voice::kBodyAttackFloor) *
                         M::exp(exponent[i]) *
                         (t[i] > fadeStart ? fade : 1.0f); // e1
                x[i] = M::sin(a1[i]) * env[i];
            }
            if (power != 0.0f)
                envelopePower<M>(env, exponent, power, t, n, [&](float ti) {
                    return ti / voice::kBodyAttackSeconds + voice::kBodyAttackFloor >= 1.0f && !(ti > fadeStart);
                }, powered);
            shape<M>(l1, x, power != 0.0f ? powered : nullptr, out1, n);
        }
    }

    // Layer 2: punch with a decaying second harmonic and a band-passed noise click.
    {
        const float d2 = l2.decay, envTime = 0.45f * d2, power = l2.envPower;
        const float fadeStart = voice::kPunchFadeStart * d2, fadeLength = voice::kPunchFadeLength * d2;
        if (fadedOut(fadeStart, fadeLength))
            std::fill(out2, out2 + n, 0.0f);
        else
        {
            if (!clickSounds)
                std::fill(band2, band2 + n, 0.0f);
            float exponent[kChunk];
            for (int i = 0; i < n; ++i)
            {
                const float tonal = M::sin(a2[i]) + 0.3f * M::sin(2.0f * a2[i]) * M::exp(-t[i] / 0.012f);
                const float clickOut = 0.9f * band2[i] * M::exp(-t[i] / voice::kClickSeconds);
                const float fade = std::max(0.0f, 1.0f - (t[i] - fadeStart) / fadeLength);
                exponent[i] = -t[i] / envTime;
                env[i] = std::min(1.0f, t[i] / voice::kPunchAttackSeconds + voice::kPunchAttackFloor) *
                         M::exp(exponent[i]) * (t[i] > fadeStart ? fade : 1.0f);
                x[i] = (tonal + clickOut) * env[i] * 0.85f;
            }
            if (power != 0.0f)
                envelopePower<M>(env, exponent, power, t, n, [&](float ti) {
                    return ti / voice::kPunchAttackSeconds + voice::kPunchAttackFloor >= 1.0f && !(ti > fadeStart);
                }, powered);
            shape<M>(l2, x, power != 0.0f ? powered : nullptr, out2, n);
        }
    }

    // Layer 3: noise morphing into a pitch-dropping tone.
    {
        const float d3 = l3.decay, fadeStart = voice::kTopFadeStart * d3, fadeLength = voice::kTopFadeLength * d3;
        if (fadedOut(fadeStart, fadeLength))
            std::fill(out3, out3 + n, 0.0f);
        else
        {
            const float colour = setup.colour, w = setup.toneWeight, noiseWeight = setup.noiseWeight;
            for (int i = 0; i < n; ++i)
            {
                const float mix =
                    colour < 0.5f ? low3[i] + 2.0f * colour * (2.0f * band3[i] - low3[i]) : 2.0f * band3[i];
                const float fade = std::max(0.0f, 1.0f - (t[i] - fadeStart) / fadeLength);
                const float e3 = std::min(1.0f, t[i] / voice::kTopAttackSeconds) * M::exp(-t[i] / d3) *
                                 (t[i] > fadeStart ? fade : 1.0f);
                x[i] = (w * M::sin(a3[i]) + noiseWeight * mix) * e3;
            }
            if (l3.driven)
                for (int i = 0; i < n; ++i)
                    x[i] = M::tanh(l3.driveGain * x[i]) / l3.driveNorm;
            for (int i = 0; i < n; ++i)
                out3[i] = x[i] * l3.vol;
        }
    }

    v.endAge = setup.endAge;
}

template void KickEngine::renderVoiceBlock<stages::ExactMath>(Voice&, int, float*, float*, float*) const;
template void KickEngine::renderVoiceBlock<stages::FastMath>(Voice&, int, float*, float*, float*) const;

} // namespace talmo
