#pragma once

// A plain, literal copy of the effects chain stages as first written from their formulas, kept as the
// reference the optimised engine is measured against. Test-only code: do not optimise.

#include "Params.h"
#include "dsp/Biquad.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace talmo::reference
{

/** Waveshaper with four characters, tone low-pass, dry/wet mix and optional hard clip. */
struct Overdrive
{
    enum Mode : int
    {
        tube = 0,
        diode = 1,
        germanium = 2,
        fuzz = 3
    };

    int mode = tube;
    float gain = 1;  // G
    float norm = 1;  // N
    float mix = 0;
    float toneCoef = 0;
    float dcCoef = 0;
    bool clip = false;
    bool on = false;

    static Overdrive forBlock(const Params& p, float sampleRate);

    /** The character's curve for a driven input u, before normalising (no DC blocking). */
    static float curve(int mode, float u)
    {
        switch (mode)
        {
            case diode:
                return u >= 0.0f ? 1.0f - std::exp(-u) : -(1.0f - std::exp(u));
            case germanium:
                return u >= 0.0f ? std::tanh(u) : 0.75f * std::tanh(1.6f * u);
            case fuzz:
            {
                const float c = std::clamp(1.4f * std::tanh(u), -1.0f, 1.0f);
                return 0.8f * c + 0.35f * std::fabs(c);
            }
            default:
                return std::tanh(u + 0.25f) - std::tanh(0.25f);
        }
    }

    float tick(float x, dsp::OnePole& tone, dsp::OnePole& dc) const
    {
        float y = curve(mode, gain * x) * norm;
        if (mode == fuzz)
        {
            dc.state += (y - dc.state) * dcCoef;
            y = y - dc.state;
        }
        tone.state += (y - tone.state) * toneCoef;
        float out = x + (tone.state - x) * mix;
        if (clip)
            out = std::clamp(out, -1.0f, 1.0f);
        return out;
    }
};

/** Lo-fi section: sample and hold, bit crush, resonant low-pass and soft clip, each off at its neutral end. */
struct Dirt
{
    float holdStep = 1;
    float levels = 8388608.0f; // quantiser steps per unit
    float cutoff = 20000;
    float damping = 1;          // k = 1 / Q
    float softNorm = 1;         // tanh(1.4)
    bool holdOn = false, crushOn = false, filterOn = false, softclipOn = false;

    /** Per-block values; also designs both filters. */
    static Dirt forBlock(const Params& p, float sampleRate, dsp::Svf& svfL, dsp::Svf& svfR);

    /** Sample and hold of the pair; the held pair replaces the input between captures. */
    void hold(float& l, float& r, float& holdL, float& holdR, float& phase) const
    {
        phase += holdStep;
        if (phase >= 1.0f)
        {
            phase -= 1.0f;
            holdL = l;
            holdR = r;
        }
        else
        {
            l = holdL;
            r = holdR;
        }
    }

    float crush(float v) const { return std::round(v * levels) / levels; }

    float softclip(float v) const { return std::tanh(1.4f * v) / softNorm; }

    void tick(float& l, float& r, float& holdL, float& holdR, float& phase, dsp::Svf& svfL, dsp::Svf& svfR) const
    {
        if (holdOn)
            hold(l, r, holdL, holdR, phase);
        if (crushOn)
        {
            l = crush(l);
            r = crush(r);
        }
        if (filterOn)
        {
            svfL.tick(l);
            svfR.tick(r);
            l = svfL.low;
            r = svfR.low;
        }
        if (softclipOn)
        {
            l = softclip(l);
            r = softclip(r);
        }
    }
};

/** One feedback comb of the rumble reverb with its damping state. */
struct RumbleComb
{
    dsp::DelayLine line;
    float damp = 0;
};

/** The reverb, filter and ducking state the rumble works on (all engine members). */
struct RumbleState
{
    std::array<RumbleComb, 6>& combs;
    std::array<dsp::DelayLine, 3>& allpasses;
    dsp::Svf& svf1;
    dsp::Svf& svf2;
    dsp::OnePole& highpass;
    float& duckEnv;
};

/** Ducked, saturated and band-limited comb/allpass reverb mixed in mono under both channels. */
struct Rumble
{
    static constexpr float lowpassDamping = 1.4144272f;

    float feedback = 0.7f; // P
    float duckAttack = 0, duckRelease = 0;
    float duck = 0, amount = 0;
    bool on = false;

    /** Per-block values; also designs both low-pass filters and the 28 Hz high-pass. */
    static Rumble forBlock(const Params& p, float sampleRate, RumbleState& s);

    /** Envelope follower on the mono input; runs every sample, on or off. */
    void follow(float m, float& env) const
    {
        const float a = std::fabs(m);
        const float c = a > env ? duckAttack : duckRelease;
        env = a + (env - a) * c;
    }

    /** The reverb's wet sample for a mono input; advances every line. */
    static float reverb(float m, float feedback, RumbleState& s)
    {
        const float x = m * 0.06f;
        float sum = 0;
        for (auto& comb : s.combs)
        {
            float& slot = comb.line.current();
            const float y = slot;
            comb.damp = y * 0.75f + comb.damp * 0.25f;
            slot = comb.damp * feedback + x;
            comb.line.advance();
            sum += y;
        }
        float v = sum;
        for (auto& ap : s.allpasses)
        {
            float& slot = ap.current();
            const float b = slot;
            slot = b * 0.5f + v;
            ap.advance();
            v = b - v;
        }
        return v;
    }

    void tick(float& l, float& r, RumbleState& s) const
    {
        const float m = (l + r) * 0.5f;
        follow(m, s.duckEnv);
        if (!on)
            return;
        const float v = reverb(m, feedback, s);
        s.svf1.tick(std::tanh(2.2f * v));
        s.svf2.tick(s.svf1.low);
        const float h = s.highpass.highpass(s.svf2.low);
        const float d = std::clamp(2.2f * s.duckEnv, 0.0f, 1.0f) * duck;
        const float rumble = h * amount * 1.1f * (1.0f - d);
        l += rumble;
        r += rumble;
    }
};

/** The widener's lines, band-split filters and LFO (all engine members). */
struct WidenerState
{
    dsp::DelayLine& lineA;
    dsp::DelayLine& lineB;
    dsp::OnePole& lowL;
    dsp::OnePole& lowR;
    float& lfoPhase;
};

/** Keeps the lows mono, raises the side of the highs and adds a modulated, decorrelated side component. */
struct Widener
{
    static constexpr float twoPi = 6.28318530717958647692f;

    float width = 0;
    float lfoStep = 0;
    float sampleRate = 48000;
    bool on = false;

    /** Per-block values; also sets the 170 Hz split of both channels. */
    static Widener forBlock(const Params& p, float sampleRate, WidenerState& s);

    void tick(float& l, float& r, WidenerState& s) const
    {
        s.lfoPhase += lfoStep;
        if (s.lfoPhase >= 1.0f)
            s.lfoPhase -= 1.0f;
        const float sn = std::sin(twoPi * s.lfoPhase);
        const float cs = std::cos(twoPi * s.lfoPhase);

        const float lowL = s.lowL.lowpass(l);
        const float lowR = s.lowR.lowpass(r);
        const float hiL = l - lowL;
        const float hiR = r - lowR;
        const float midHi = (hiL + hiR) * 0.5f;
        const float sideHi = (hiL - hiR) * 0.5f;
        const float lowMono = (lowL + lowR) * 0.5f;

        s.lineA.write(midHi);
        s.lineB.write(midHi);
        const float a = s.lineA.read((sn * 0.0018f + 0.007f) * sampleRate);
        const float b = s.lineB.read((cs * 0.0018f + 0.009f) * sampleRate);

        const float m = lowMono + midHi;
        const float side = (1.0f + width) * sideHi;
        const float e = 0.6f * width * (a - b);
        l = m + side + e;
        r = m - side - e;
    }
};

/** The delay's lines, filters and smoothed time (all engine members). */
struct PingPongState
{
    dsp::DelayLine& lineA;
    dsp::DelayLine& lineB;
    dsp::OnePole& hpA;
    dsp::OnePole& hpB;
    dsp::OnePole& lpA;
    dsp::OnePole& lpB;
    float& delaySamples;
};

/** Filtered ping-pong delay: the mono sum enters line A, each repeat crosses to the other side. */
struct PingPongDelay
{
    static constexpr float glide = 0.0005f;

    float target = 0; // D, in samples
    float feedback = 0;
    float wet = 0;
    bool on = false;

    /** Per-block values; sets the filter corners and, after prepare or while off, the delay time. */
    static PingPongDelay forBlock(const Params& p, float sampleRate, PingPongState& s);

    void tick(float& l, float& r, PingPongState& s) const
    {
        s.delaySamples += (target - s.delaySamples) * glide;
        const float dA = s.lineA.read(s.delaySamples);
        const float dB = s.lineB.read(s.delaySamples);
        s.lineA.write(s.lpA.lowpass(s.hpA.highpass((l + r) * 0.5f + feedback * dB)));
        s.lineB.write(s.lpB.lowpass(s.hpB.highpass(feedback * dA)));
        l += wet * dA;
        r += wet * dB;
    }

    /** While off: silence enters both lines so they drain. */
    static void idle(PingPongState& s)
    {
        s.lineA.write(0.0f);
        s.lineB.write(0.0f);
    }
};

/** Fixed-frequency four-band equaliser: low shelf 80 Hz, peaks at 320 Hz and 2.8 kHz, high shelf 9 kHz. */
struct Equaliser
{
    static constexpr double frequencies[4] = { 80.0, 320.0, 2800.0, 9000.0 };
    static constexpr double peakQ = 0.9;
    static constexpr double shelfSlope = 0.9;

    /** Overwrites the coefficients of four bands for four gains in dB (band order); keeps their states. */
    static void design(dsp::Biquad* bands, const float* gainsDb, double sampleRate);

    static float tick(float x, std::array<dsp::Biquad, 4>& bands)
    {
        for (auto& b : bands)
            x = b.process(x);
        return x;
    }
};

/** Stereo-linked feed-forward peak compressor with a 6 dB soft knee, makeup and the limiter's drive gain. */
struct Compressor
{
    float threshold = -10;
    float slope = 0;   // s = 1 - 1 / ratio
    float attack = 0;  // ca
    float release = 0; // cr
    float makeup = 1;  // M
    float drive = 1;   // D

    static Compressor forBlock(const Params& p, float sampleRate);

    /** Static gain reduction in dB for a detector level in dB. */
    float staticReduction(float levelDb) const
    {
        const float o = levelDb - threshold;
        if (o > 3.0f)
            return o * slope;
        if (o > -3.0f)
            return slope * (o + 3.0f) * (o + 3.0f) / 12.0f;
        return 0.0f;
    }

    /** Advances the envelope on the pair and applies the gain; returns the envelope (reduction in dB). */
    float tick(float& l, float& r, float& envDb) const
    {
        const float p = std::max(std::fabs(l), std::fabs(r));
        const float level = p > 1e-9f ? 20.0f * std::log10(p) : -180.0f;
        const float gr = staticReduction(level);
        const float c = gr > envDb ? attack : release;
        envDb = gr + (envDb - gr) * c;
        const float gain = std::pow(10.0f, -envDb / 20.0f) * makeup * drive;
        l *= gain;
        r *= gain;
        return envDb;
    }
};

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

} // namespace talmo::reference
