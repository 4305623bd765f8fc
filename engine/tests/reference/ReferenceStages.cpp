/*
 * Turns the user parameters into the constants each effect stage needs for one block, so that the
 * per-sample code can reuse them. Each forBlock returns a fresh stage object; those given filters
 * or a state struct also retune the filters there. The delay and the limiter additionally set a
 * smoothed value directly when it must not glide from its old one. The sample rate has to be the
 * one the stage state was prepared for.
 */
#include "ReferenceStages.h"

#include <cmath>

namespace talmo::reference
{

Overdrive Overdrive::forBlock(const Params& p, float sr)
{
    Overdrive o;
    o.mode = std::clamp(p.odMode, static_cast<int32_t>(tube), static_cast<int32_t>(fuzz));
    const float d2 = p.odDrive * p.odDrive;
    o.gain = o.mode == fuzz ? d2 * 90.0f + 1.0f : d2 * 30.0f + 1.0f;
    // The curve at gain is the output for an input of 1, so norm scales that back to 1. The floor
    // limits norm to 20.
    o.norm = 1.0f / std::max(curve(o.mode, o.gain), 0.05f);
    // Tone sweeps the corner exponentially: 0 gives 500 Hz, 0.5 gives 3 kHz and 1 gives 18 kHz.
    const float fc = 500.0f * std::pow(36.0f, p.odTone);
    o.toneCoef = dsp::OnePole::coefFor(std::max(fc, 1.0f), sr);
    o.dcCoef = dsp::OnePole::coefFor(18.0f, sr);
    o.mix = p.odMix;
    o.clip = p.odClip;
    // Clipping alone keeps the stage on, even with no wet signal.
    o.on = p.odMix > 0.0005f || p.odClip;
    return o;
}

Dirt Dirt::forBlock(const Params& p, float sr, dsp::Svf& svfL, dsp::Svf& svfR)
{
    Dirt d;
    // Fraction of a hold period per sample: 12000 at a 48 kHz rate gives 0.25, a capture every
    // fourth sample. A step of 1 would capture every sample, so the hold is then skipped.
    d.holdStep = p.bcRate >= 47000.0f ? 1.0f : p.bcRate / sr;
    d.holdOn = d.holdStep < 1.0f;
    // Crush 0 gives 2^23 steps per unit and crush 1 only 4.
    d.levels = std::exp2(23.0f - 21.0f * p.bcCrush);
    d.crushOn = p.bcCrush > 0.001f;
    d.cutoff = p.bcCutoff;
    d.damping = 1.0f / std::max(9.0f * p.bcReso + 0.6f, 0.05f);
    svfL.design(d.cutoff, d.damping, sr);
    svfR.design(d.cutoff, d.damping, sr);
    d.filterOn = p.bcReso > 0.2f || p.bcCutoff < 19800.0f;
    d.softclipOn = p.bcSoftclip;
    d.softNorm = std::tanh(1.4f);
    return d;
}

Rumble Rumble::forBlock(const Params& p, float sr, RumbleState& s)
{
    Rumble r;
    // Decay from 0 to 1 maps to 0.7 to 0.985; staying below 1 is what lets the comb feedback die
    // away.
    r.feedback = 0.7f + 0.285f * p.rbDecay;
    s.svf1.design(p.rbLowpass, lowpassDamping, sr);
    s.svf2.design(p.rbLowpass, lowpassDamping, sr);
    s.highpass.setCorner(28.0f, sr);
    // One-pole smoothing factors with time constants of 1 ms for attack and 140 ms for release.
    r.duckAttack = std::exp(-1.0f / (0.001f * sr));
    r.duckRelease = std::exp(-1.0f / (0.14f * sr));
    r.duck = p.rbDuck;
    r.amount = p.rbAmount;
    r.on = p.rbAmount > 0.0005f;
    return r;
}

Widener Widener::forBlock(const Params& p, float sr, WidenerState& s)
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

PingPongDelay PingPongDelay::forBlock(const Params& p, float sr, PingPongState& s)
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
    // A negative time means none has been set yet. While the delay is off the time also follows
    // the target at once, so switching it on does not sweep the pitch.
    if (s.delaySamples < 0.0f || !d.on)
        s.delaySamples = d.target;
    return d;
}

namespace
{
constexpr double kTwoPi = 6.283185307179586476925;

void store(dsp::Biquad& band, double b0, double b1, double b2, double a0, double a1, double a2)
{
    // Dividing by a0 normalises the filter, so processing needs no a0 term.
    band.b0 = static_cast<float>(b0 / a0);
    band.b1 = static_cast<float>(b1 / a0);
    band.b2 = static_cast<float>(b2 / a0);
    band.a1 = static_cast<float>(a1 / a0);
    band.a2 = static_cast<float>(a2 / a0);
}
} // namespace

void Equaliser::design(dsp::Biquad* bands, const float* gainsDb, double sr)
{
    for (int i = 0; i < 4; ++i)
    {
        // The square root of the linear gain: the peak formula reaches a * a at its centre, so +6
        // dB gives 1.41 and a gain of about 2. At 0 dB a is 1, numerator and denominator match,
        // and the band passes its input unchanged.
        const double a = std::pow(10.0, static_cast<double>(gainsDb[i]) / 40.0);
        const double w = kTwoPi * frequencies[i] / sr;
        const double cs = std::cos(w);
        const double sn = std::sin(w);
        dsp::Biquad& band = bands[i];
        if (i == 1 || i == 2)
        {
            const double alpha = sn / (2.0 * peakQ);
            store(band, 1.0 + alpha * a, -2.0 * cs, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cs, 1.0 - alpha / a);
            continue;
        }
        const double alpha = sn / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / shelfSlope - 1.0) + 2.0);
        const double beta = 2.0 * std::sqrt(a) * alpha;
        if (i == 0)
            store(band, a * ((a + 1) - (a - 1) * cs + beta), 2 * a * ((a - 1) - (a + 1) * cs),
                  a * ((a + 1) - (a - 1) * cs - beta), (a + 1) + (a - 1) * cs + beta, -2 * ((a - 1) + (a + 1) * cs),
                  (a + 1) + (a - 1) * cs - beta);
        else
            store(band, a * ((a + 1) + (a - 1) * cs + beta), -2 * a * ((a - 1) + (a + 1) * cs),
                  a * ((a + 1) + (a - 1) * cs - beta), (a + 1) - (a - 1) * cs + beta, 2 * ((a - 1) - (a + 1) * cs),
                  (a + 1) - (a - 1) * cs - beta);
    }
}

Compressor Compressor::forBlock(const Params& p, float sr)
{
    Compressor c;
    c.threshold = p.cpThresh;
    // Share of the overshoot removed: ratio 4 gives 0.75, so 8 dB over the threshold is reduced by
    // 6 dB. Ratio 1 gives 0, no compression.
    c.slope = 1.0f - 1.0f / p.cpRatio;
    // The lower bounds on attack and release keep the exponent finite when a time is 0.
    c.attack = std::exp(-1.0f / (std::max(p.cpAttack, 0.05f) * 0.001f * sr));
    c.release = std::exp(-1.0f / (std::max(p.cpRelease, 5.0f) * 0.001f * sr));
    c.makeup = std::pow(10.0f, p.cpMakeup / 20.0f);
    c.drive = std::pow(10.0f, p.lmDrive / 20.0f);
    return c;
}

Limiter Limiter::forBlock(const Params& p, float sr, LimiterState& s)
{
    Limiter lim;
    lim.ceiling = std::pow(10.0f, p.lmCeiling / 20.0f);
    const float lookahead = static_cast<float>(s.lookahead);
    // The time constant is about a third of the look-ahead, 25.2 samples for 72, so the gain has
    // covered most of its way down before the peak leaves the delay line.
    lim.attackStep = 1.0f - std::exp(-1.0f / std::max(1.0f, 0.35f * lookahead));
    lim.releaseStep = 1.0f - std::exp(-1.0f / (std::max(p.lmRelease, 1.0f) * 0.001f * sr));
    lim.masterTarget = std::pow(10.0f, p.master / 20.0f);
    // Only an unset, negative gain jumps to the target; later changes of the master level are left
    // to glide.
    if (s.masterGain < 0.0f)
        s.masterGain = lim.masterTarget;
    lim.rmsCoef = 1.0f - std::exp(-1.0f / (0.3f * sr));
    lim.softclipOn = p.lmSoftclip;
    return lim;
}

} // namespace talmo::reference
