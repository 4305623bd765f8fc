#pragma once

// A plain, literal copy of the effects chain stages as first written from their formulas, with the sample type
// as a parameter: in single precision the reference the optimised engine is measured against, in double
// precision the same formulas nearly free of rounding. Test-only code: do not optimise.

#include "Params.h"
#include "ReferenceDsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace talmo::reference
{

/** Waveshaper with four characters, tone low-pass, dry/wet mix and optional hard clip. */
template <class T>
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
    T gain = 1;  // G
    T norm = 1;  // N
    T mix = 0;
    T toneCoef = 0;
    T dcCoef = 0;
    bool clip = false;
    bool on = false;

    static Overdrive forBlock(const Params& p, T sampleRate);

    /** The character's curve for a driven input u, before normalising (no DC blocking). */
    static T curve(int mode, T u)
    {
        switch (mode)
        {
            case diode:
                return u >= 0.0f ? 1.0f - std::exp(-u) : -(1.0f - std::exp(u));
            case germanium:
                return u >= 0.0f ? std::tanh(u) : 0.75f * std::tanh(1.6f * u);
            case fuzz:
            {
                const T c = std::clamp<T>(1.4f * std::tanh(u), -1.0f, 1.0f);
                return 0.8f * c + 0.35f * std::fabs(c);
            }
            default:
                return std::tanh(u + 0.25f) - std::tanh(0.25f);
        }
    }

    T tick(T x, OnePole<T>& tone, OnePole<T>& dc) const
    {
        T y = curve(mode, gain * x) * norm;
        if (mode == fuzz)
        {
            dc.state += (y - dc.state) * dcCoef;
            y = y - dc.state;
        }
        tone.state += (y - tone.state) * toneCoef;
        T out = x + (tone.state - x) * mix;
        if (clip)
            out = std::clamp<T>(out, -1.0f, 1.0f);
        return out;
    }
};

/** Lo-fi section: sample and hold, bit crush, resonant low-pass and soft clip, each off at its neutral end. */
template <class T>
struct Dirt
{
    float holdStep = 1; // the hold timing stays in single precision, as its state is defined
    T levels = 8388608.0f; // quantiser steps per unit
    T cutoff = 20000;
    T damping = 1;          // k = 1 / Q
    T softNorm = 1;         // tanh(1.4)
    bool holdOn = false, crushOn = false, filterOn = false, softclipOn = false;

    /** Per-block values; also designs both filters. */
    static Dirt forBlock(const Params& p, T sampleRate, Svf<T>& svfL, Svf<T>& svfR);

    /** Sample and hold of the pair; the held pair replaces the input between captures. */
    void hold(T& l, T& r, T& holdL, T& holdR, float& phase) const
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

    T crush(T v) const { return std::round(v * levels) / levels; }

    T softclip(T v) const { return std::tanh(1.4f * v) / softNorm; }

    void tick(T& l, T& r, T& holdL, T& holdR, float& phase, Svf<T>& svfL, Svf<T>& svfR) const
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
template <class T>
struct RumbleComb
{
    DelayLine<T> line;
    T damp = 0;
};

/** The reverb, filter and ducking state the rumble works on (all engine members). */
template <class T>
struct RumbleState
{
    std::array<RumbleComb<T>, 6>& combs;
    std::array<DelayLine<T>, 3>& allpasses;
    Svf<T>& svf1;
    Svf<T>& svf2;
    OnePole<T>& highpass;
    T& duckEnv;
};

/** Ducked, saturated and band-limited comb/allpass reverb mixed in mono under both channels. */
template <class T>
struct Rumble
{
    static constexpr T lowpassDamping = 1.4144272f;

    T feedback = 0.7f; // P
    T duckAttack = 0, duckRelease = 0;
    T duck = 0, amount = 0;
    bool on = false;

    /** Per-block values; also designs both low-pass filters and the 28 Hz high-pass. */
    static Rumble forBlock(const Params& p, T sampleRate, RumbleState<T>& s);

    /** Envelope follower on the mono input; runs every sample, on or off. */
    void follow(T m, T& env) const
    {
        const T a = std::fabs(m);
        const T c = a > env ? duckAttack : duckRelease;
        env = a + (env - a) * c;
    }

    /** The reverb's wet sample for a mono input; advances every line. */
    static T reverb(T m, T feedback, RumbleState<T>& s)
    {
        const T x = m * 0.06f;
        T sum = 0;
        for (auto& comb : s.combs)
        {
            T& slot = comb.line.current();
            const T y = slot;
            comb.damp = y * 0.75f + comb.damp * 0.25f;
            slot = comb.damp * feedback + x;
            comb.line.advance();
            sum += y;
        }
        T v = sum;
        for (auto& ap : s.allpasses)
        {
            T& slot = ap.current();
            const T b = slot;
            slot = b * 0.5f + v;
            ap.advance();
            v = b - v;
        }
        return v;
    }

    void tick(T& l, T& r, RumbleState<T>& s) const
    {
        const T m = (l + r) * 0.5f;
        follow(m, s.duckEnv);
        if (!on)
            return;
        const T v = reverb(m, feedback, s);
        s.svf1.tick(std::tanh(2.2f * v));
        s.svf2.tick(s.svf1.low);
        const T h = s.highpass.highpass(s.svf2.low);
        const T d = std::clamp<T>(2.2f * s.duckEnv, 0.0f, 1.0f) * duck;
        const T rumble = h * amount * 1.1f * (1.0f - d);
        l += rumble;
        r += rumble;
    }
};

/** The widener's lines, band-split filters and LFO (all engine members). */
template <class T>
struct WidenerState
{
    DelayLine<T>& lineA;
    DelayLine<T>& lineB;
    OnePole<T>& lowL;
    OnePole<T>& lowR;
    T& lfoPhase;
};

/** Keeps the lows mono, raises the side of the highs and adds a modulated, decorrelated side component. */
template <class T>
struct Widener
{
    static constexpr T twoPi = 6.28318530717958647692f;

    T width = 0;
    T lfoStep = 0;
    T sampleRate = 48000;
    bool on = false;

    /** Per-block values; also sets the 170 Hz split of both channels. */
    static Widener forBlock(const Params& p, T sampleRate, WidenerState<T>& s);

    void tick(T& l, T& r, WidenerState<T>& s) const
    {
        s.lfoPhase += lfoStep;
        if (s.lfoPhase >= 1.0f)
            s.lfoPhase -= 1.0f;
        const T sn = std::sin(twoPi * s.lfoPhase);
        const T cs = std::cos(twoPi * s.lfoPhase);

        const T lowL = s.lowL.lowpass(l);
        const T lowR = s.lowR.lowpass(r);
        const T hiL = l - lowL;
        const T hiR = r - lowR;
        const T midHi = (hiL + hiR) * 0.5f;
        const T sideHi = (hiL - hiR) * 0.5f;
        const T lowMono = (lowL + lowR) * 0.5f;

        s.lineA.write(midHi);
        s.lineB.write(midHi);
        const T a = s.lineA.read((sn * 0.0018f + 0.007f) * sampleRate);
        const T b = s.lineB.read((cs * 0.0018f + 0.009f) * sampleRate);

        const T m = lowMono + midHi;
        const T side = (1.0f + width) * sideHi;
        const T e = 0.6f * width * (a - b);
        l = m + side + e;
        r = m - side - e;
    }
};

/** The delay's lines, filters and smoothed time (all engine members). */
template <class T>
struct PingPongState
{
    DelayLine<T>& lineA;
    DelayLine<T>& lineB;
    OnePole<T>& hpA;
    OnePole<T>& hpB;
    OnePole<T>& lpA;
    OnePole<T>& lpB;
    T& delaySamples;
};

/** Filtered ping-pong delay: the mono sum enters line A, each repeat crosses to the other side. */
template <class T>
struct PingPongDelay
{
    static constexpr T glide = 0.0005f;

    T target = 0; // D, in samples
    T feedback = 0;
    T wet = 0;
    bool on = false;

    /** Per-block values; sets the filter corners and, after prepare or while off, the delay time. */
    static PingPongDelay forBlock(const Params& p, T sampleRate, PingPongState<T>& s);

    void tick(T& l, T& r, PingPongState<T>& s) const
    {
        s.delaySamples += (target - s.delaySamples) * glide;
        const T dA = s.lineA.read(s.delaySamples);
        const T dB = s.lineB.read(s.delaySamples);
        s.lineA.write(s.lpA.lowpass(s.hpA.highpass((l + r) * 0.5f + feedback * dB)));
        s.lineB.write(s.lpB.lowpass(s.hpB.highpass(feedback * dA)));
        l += wet * dA;
        r += wet * dB;
    }

    /** While off: silence enters both lines so they drain. */
    static void idle(PingPongState<T>& s)
    {
        s.lineA.write(0.0f);
        s.lineB.write(0.0f);
    }
};

/** Fixed-frequency four-band equaliser: low shelf 80 Hz, peaks at 320 Hz and 2.8 kHz, high shelf 9 kHz. */
template <class T>
struct Equaliser
{
    static constexpr double frequencies[4] = { 80.0, 320.0, 2800.0, 9000.0 };
    static constexpr double peakQ = 0.9;
    static constexpr double shelfSlope = 0.9;

    /** Overwrites the coefficients of four bands for four gains in dB (band order); keeps their states. */
    static void design(Biquad<T>* bands, const float* gainsDb, double sampleRate);

    static T tick(T x, std::array<Biquad<T>, 4>& bands)
    {
        for (auto& b : bands)
            x = b.process(x);
        return x;
    }
};

/** Stereo-linked feed-forward peak compressor with a 6 dB soft knee, makeup and the limiter's drive gain. */
template <class T>
struct Compressor
{
    T threshold = -10;
    T slope = 0;   // s = 1 - 1 / ratio
    T attack = 0;  // ca
    T release = 0; // cr
    T makeup = 1;  // M
    T drive = 1;   // D

    static Compressor forBlock(const Params& p, T sampleRate);

    /** Static gain reduction in dB for a detector level in dB. */
    T staticReduction(T levelDb) const
    {
        const T o = levelDb - threshold;
        if (o > 3.0f)
            return o * slope;
        if (o > -3.0f)
            return slope * (o + 3.0f) * (o + 3.0f) / 12.0f;
        return 0.0f;
    }

    /** Advances the envelope on the pair and applies the gain; returns the envelope (reduction in dB). */
    T tick(T& l, T& r, T& envDb) const
    {
        const T p = std::max<T>(std::fabs(l), std::fabs(r));
        const T level = p > 1e-9f ? 20.0f * std::log10(p) : -180.0f;
        const T gr = staticReduction(level);
        const T c = gr > envDb ? attack : release;
        envDb = gr + (envDb - gr) * c;
        const T gain = std::pow(10.0f, -envDb / 20.0f) * makeup * drive;
        l *= gain;
        r *= gain;
        return envDb;
    }
};

/** The limiter's delay lines, gain ring, gains and RMS accumulators (all engine members). */
template <class T>
struct LimiterState
{
    DelayLine<T>& delayL;
    DelayLine<T>& delayR;
    std::array<T, 256>& gainRing;
    int32_t& ringIndex;
    int32_t lookahead;
    T& limGain;
    T& masterGain;
    T& rmsSqL;
    T& rmsSqR;
};

/** The block's readings for the output meters. */
template <class T>
struct LimiterReadings
{
    T pre = 0;
    T peakL = 0, peakR = 0;
    T reductionDb = 0;
};

/** Soft clip below the ceiling, look-ahead peak limiter, ceiling clamp, master glide and output meters. */
template <class T>
struct Limiter
{
    static constexpr T masterGlide = 0.002f;
    static constexpr T softKnee = 0.55f;
    static constexpr T softRange = 0.45f;

    T ceiling = 1;     // C
    T attackStep = 1;  // 1 - exp(attack argument)
    T releaseStep = 1; // 1 - exp(release argument)
    T masterTarget = 1;
    T rmsCoef = 0;
    bool softclipOn = false;

    /** Per-block values; sets the master gain to its target after prepare. */
    static Limiter forBlock(const Params& p, T sampleRate, LimiterState<T>& s);

    /** Bends magnitudes above 55 % of the ceiling smoothly towards it. */
    T softclip(T v) const
    {
        const T u = v / ceiling;
        const T a = std::fabs(u);
        if (a <= softKnee)
            return v;
        const T bent = softKnee + softRange * std::tanh((a - softKnee) / softRange);
        return std::copysign(bent, u) * ceiling;
    }

    /** Minimum of 1 and the first n ring entries. */
    static T windowMinimum(const std::array<T, 256>& ring, int32_t n)
    {
        T m = 1.0f;
        for (int32_t i = 0; i < n; ++i)
            m = std::min<T>(m, ring[static_cast<size_t>(i)]);
        return m;
    }

    void tick(T& l, T& r, LimiterState<T>& s, LimiterReadings<T>& out) const
    {
        out.pre = std::max<T>(out.pre, std::max<T>(std::fabs(l), std::fabs(r)));
        if (softclipOn)
        {
            l = softclip(l);
            r = softclip(r);
        }
        const T pk = std::max<T>(std::fabs(l), std::fabs(r));
        const T t = pk > ceiling ? ceiling / pk : 1.0f;
        const int32_t n = s.lookahead;
        s.gainRing[static_cast<size_t>(s.ringIndex)] = t;
        if (++s.ringIndex >= n)
            s.ringIndex = 0;
        const T m = windowMinimum(s.gainRing, n);
        s.limGain += (m < s.limGain ? attackStep : releaseStep) * (m - s.limGain);

        s.delayL.write(l);
        s.delayR.write(r);
        const T distance = static_cast<T>(n);
        l = std::clamp<T>(s.delayL.read(distance) * s.limGain, -ceiling, ceiling);
        r = std::clamp<T>(s.delayR.read(distance) * s.limGain, -ceiling, ceiling);

        s.masterGain += (masterTarget - s.masterGain) * masterGlide;
        l *= s.masterGain;
        r *= s.masterGain;

        s.rmsSqL += (l * l - s.rmsSqL) * rmsCoef;
        s.rmsSqR += (r * r - s.rmsSqR) * rmsCoef;
        out.peakL = std::max<T>(out.peakL, std::fabs(l));
        out.peakR = std::max<T>(out.peakR, std::fabs(r));
        out.reductionDb = std::max<T>(out.reductionDb, reductionDb(s.limGain));
    }

    static T reductionDb(T gain) { return gain <= 1e-9f ? 180.0f : -20.0f * std::log10(gain); }
};

template <class T>
Overdrive<T> Overdrive<T>::forBlock(const Params& p, T sr)
{
    Overdrive o;
    o.mode = std::clamp(p.odMode, static_cast<int32_t>(tube), static_cast<int32_t>(fuzz));
    const T d2 = p.odDrive * p.odDrive;
    o.gain = o.mode == fuzz ? d2 * 90.0f + 1.0f : d2 * 30.0f + 1.0f;
    o.norm = 1.0f / std::max<T>(curve(o.mode, o.gain), 0.05f);
    const T fc = 500.0f * std::pow(36.0f, p.odTone);
    o.toneCoef = OnePole<T>::coefFor(std::max<T>(fc, 1.0f), sr);
    o.dcCoef = OnePole<T>::coefFor(18.0f, sr);
    o.mix = p.odMix;
    o.clip = p.odClip;
    o.on = p.odMix > 0.0005f || p.odClip;
    return o;
}

template <class T>
Dirt<T> Dirt<T>::forBlock(const Params& p, T sr, Svf<T>& svfL, Svf<T>& svfR)
{
    Dirt d;
    d.holdStep = p.bcRate >= 47000.0f ? 1.0f : p.bcRate / static_cast<float>(sr);
    d.holdOn = d.holdStep < 1.0f;
    d.levels = std::exp2(23.0f - 21.0f * p.bcCrush);
    d.crushOn = p.bcCrush > 0.001f;
    d.cutoff = p.bcCutoff;
    d.damping = 1.0f / std::max<T>(9.0f * p.bcReso + 0.6f, 0.05f);
    svfL.design(d.cutoff, d.damping, sr);
    svfR.design(d.cutoff, d.damping, sr);
    d.filterOn = p.bcReso > 0.2f || p.bcCutoff < 19800.0f;
    d.softclipOn = p.bcSoftclip;
    d.softNorm = std::tanh(1.4f);
    return d;
}

template <class T>
Rumble<T> Rumble<T>::forBlock(const Params& p, T sr, RumbleState<T>& s)
{
    Rumble r;
    r.feedback = 0.7f + 0.285f * p.rbDecay;
    s.svf1.design(p.rbLowpass, lowpassDamping, sr);
    s.svf2.design(p.rbLowpass, lowpassDamping, sr);
    s.highpass.setCorner(28.0f, sr);
    r.duckAttack = std::exp(-1.0f / (0.001f * sr));
    r.duckRelease = std::exp(-1.0f / (0.14f * sr));
    r.duck = p.rbDuck;
    r.amount = p.rbAmount;
    r.on = p.rbAmount > 0.0005f;
    return r;
}

template <class T>
Widener<T> Widener<T>::forBlock(const Params& p, T sr, WidenerState<T>& s)
{
    Widener w;
    w.width = p.stWidth;
    w.lfoStep = 0.45f / sr;
    w.sampleRate = sr;
    w.on = p.stWidth > 0.001f;
    s.lowL.setCorner(170.0f, sr);
    s.lowR.setCorner(170.0f, sr);
    return w;
}

template <class T>
PingPongDelay<T> PingPongDelay<T>::forBlock(const Params& p, T sr, PingPongState<T>& s)
{
    PingPongDelay d;
    d.target = p.stTime * 0.001f * sr;
    d.feedback = p.stFeedback;
    d.wet = p.stWet;
    d.on = p.stWet > 0.0005f;
    s.hpA.setCorner(180.0f, sr);
    s.hpB.setCorner(180.0f, sr);
    s.lpA.setCorner(7000.0f, sr);
    s.lpB.setCorner(7000.0f, sr);
    if (s.delaySamples < 0.0f || !d.on)
        s.delaySamples = d.target;
    return d;
}

namespace detail
{
constexpr double kTwoPi = 6.283185307179586476925;

template <class T>
void store(Biquad<T>& band, double b0, double b1, double b2, double a0, double a1, double a2)
{
    band.b0 = static_cast<T>(b0 / a0);
    band.b1 = static_cast<T>(b1 / a0);
    band.b2 = static_cast<T>(b2 / a0);
    band.a1 = static_cast<T>(a1 / a0);
    band.a2 = static_cast<T>(a2 / a0);
}
} // namespace detail

template <class T>
void Equaliser<T>::design(Biquad<T>* bands, const float* gainsDb, double sr)
{
    for (int i = 0; i < 4; ++i)
    {
        const double a = std::pow(10.0, static_cast<double>(gainsDb[i]) / 40.0);
        const double w = detail::kTwoPi * frequencies[i] / sr;
        const double cs = std::cos(w);
        const double sn = std::sin(w);
        Biquad<T>& band = bands[i];
        if (i == 1 || i == 2)
        {
            const double alpha = sn / (2.0 * peakQ);
            detail::store(band, 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a);
            continue;
        }
        const double alpha = sn / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / shelfSlope - 1.0) + 2.0);
        const double beta = 2.0 * std::sqrt(a) * alpha;
        if (i == 0)
            detail::store(band, a * ((a + 1) - (a - 1) * cs + beta), 2 * a * ((a - 1) - (a + 1) * cs),
                  a * ((a + 1) - (a - 1) * cs - beta), (a + 1) + (a - 1) * cs + beta, -2 * ((a - 1) + (a + 1) * cs),
                  (a + 1) + (a - 1) * cs - beta);
        else
            detail::store(band, a * ((a + 1) + (a - 1) * cs + beta), -2 * a * ((a - 1) + (a + 1) * cs),
                  a * ((a + 1) + (a - 1) * cs - beta), (a + 1) - (a - 1) * cs + beta, 2 * ((a - 1) - (a + 1) * cs),
                  (a + 1) - (a - 1) * cs - beta);
    }
}

template <class T>
Compressor<T> Compressor<T>::forBlock(const Params& p, T sr)
{
    Compressor c;
    c.threshold = p.cpThresh;
    c.slope = 1.0f - 1.0f / p.cpRatio;
    c.attack = std::exp(-1.0f / (std::max<T>(p.cpAttack, 0.05f) * 0.001f * sr));
    c.release = std::exp(-1.0f / (std::max<T>(p.cpRelease, 5.0f) * 0.001f * sr));
    c.makeup = std::pow(10.0f, p.cpMakeup / 20.0f);
    c.drive = std::pow(10.0f, p.lmDrive / 20.0f);
    return c;
}

template <class T>
Limiter<T> Limiter<T>::forBlock(const Params& p, T sr, LimiterState<T>& s)
{
    Limiter lim;
    lim.ceiling = std::pow(10.0f, p.lmCeiling / 20.0f);
    const T lookahead = static_cast<T>(s.lookahead);
    lim.attackStep = 1.0f - std::exp(-1.0f / std::max<T>(1.0f, 0.35f * lookahead));
    lim.releaseStep = 1.0f - std::exp(-1.0f / (std::max<T>(p.lmRelease, 1.0f) * 0.001f * sr));
    lim.masterTarget = std::pow(10.0f, p.master / 20.0f);
    if (s.masterGain < 0.0f)
        s.masterGain = lim.masterTarget;
    lim.rmsCoef = 1.0f - std::exp(-1.0f / (0.3f * sr));
    lim.softclipOn = p.lmSoftclip;
    return lim;
}

} // namespace talmo::reference
