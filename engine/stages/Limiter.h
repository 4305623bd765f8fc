#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace talmo::stages
{

/** The limiter's delay lines, gain ring, gains and RMS accumulators (all engine members). */
struct LimiterState
{
    dsp::DelayLine& delayL;
    dsp::DelayLine& delayR;
    std::array<float, 256>& gainRing;
    int32_t& ringIndex;
    int32_t lookahead;
    float& limGain;
    float& masterGain;
    float& rmsSqL;
    float& rmsSqR;
};

/** The block's readings for the output meters. */
struct LimiterReadings
{
    float pre = 0;
    float peakL = 0, peakR = 0;
    float reductionDb = 0;
};

/** Soft clip below the ceiling, look-ahead peak limiter, ceiling clamp, master glide and output meters. */
struct Limiter
{
    static constexpr float masterGlide = 0.002f;
    static constexpr float softKnee = 0.55f;
    static constexpr float softRange = 0.45f;

    float ceiling = 1;     // C
    float attackStep = 1;  // 1 - exp(attack argument)
    float releaseStep = 1; // 1 - exp(release argument)
    float masterTarget = 1;
    float rmsCoef = 0;
    bool softclipOn = false;

    /** Per-block values; sets the master gain to its target after prepare. */
    static Limiter forBlock(const Params& p, float sampleRate, LimiterState& s);

    /** Bends magnitudes above 55 % of the ceiling smoothly towards it. */
    float softclip(float v) const
    {
        const float u = v / ceiling;
        const float a = std::fabs(u);
        if (a <= softKnee)
            return v;
        const float bent = softKnee + softRange * std::tanh((a - softKnee) / softRange);
        return std::copysign(bent, u) * ceiling;
    }

    /** Minimum of 1 and the first n ring entries. */
    static float windowMinimum(const std::array<float, 256>& ring, int32_t n)
    {
        float m = 1.0f;
        for (int32_t i = 0; i < n; ++i)
            m = std::min(m, ring[static_cast<size_t>(i)]);
        return m;
    }

    void tick(float& l, float& r, LimiterState& s, LimiterReadings& out) const
    {
        out.pre = std::max(out.pre, std::max(std::fabs(l), std::fabs(r)));
        if (softclipOn)
        {
            l = softclip(l);
            r = softclip(r);
        }
        const float pk = std::max(std::fabs(l), std::fabs(r));
        const float t = pk > ceiling ? ceiling / pk : 1.0f;
        const int32_t n = s.lookahead;
        s.gainRing[static_cast<size_t>(s.ringIndex)] = t;
        if (++s.ringIndex >= n)
            s.ringIndex = 0;
        const float m = windowMinimum(s.gainRing, n);
        s.limGain += (m < s.limGain ? attackStep : releaseStep) * (m - s.limGain);

        s.delayL.write(l);
        s.delayR.write(r);
        const float distance = static_cast<float>(n);
        l = std::clamp(s.delayL.read(distance) * s.limGain, -ceiling, ceiling);
        r = std::clamp(s.delayR.read(distance) * s.limGain, -ceiling, ceiling);

        s.masterGain += (masterTarget - s.masterGain) * masterGlide;
        l *= s.masterGain;
        r *= s.masterGain;

        s.rmsSqL += (l * l - s.rmsSqL) * rmsCoef;
        s.rmsSqR += (r * r - s.rmsSqR) * rmsCoef;
        out.peakL = std::max(out.peakL, std::fabs(l));
        out.peakR = std::max(out.peakR, std::fabs(r));
        out.reductionDb = std::max(out.reductionDb, reductionDb(s.limGain));
    }

    static float reductionDb(float gain) { return gain <= 1e-9f ? 180.0f : -20.0f * std::log10(gain); }
};

} // namespace talmo::stages
