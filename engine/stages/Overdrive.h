#pragma once

#include "Params.h"
#include "dsp/OnePole.h"
#include "stages/FastMath.h"
#include "stages/Pass.h"
#include "stages/Rest.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages
{

/** The tone low-passes and the fuzz's DC blockers of both channels. */
struct OverdriveState
{
    dsp::OnePole odToneL, odToneR, odDcL, odDcR;

    void prepare(float /*sampleRate*/) { reset(); }
    void reset() { rest::clearAll(odToneL, odToneR, odDcL, odDcR); }
};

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
    float gain = 1; // G
    float norm = 1; // N
    float mix = 0;
    float toneCoef = 0;
    float dcCoef = 0;
    bool clip = false;
    bool on = false;

    static Overdrive forBlock(const Params& p, float sampleRate);

    /** The character's curve for a driven input u, before normalising (no DC blocking). */
    template <class M = ExactMath>
    static float curve(int mode, float u)
    {
        switch (mode)
        {
            case diode:
                return u >= 0.0f ? 1.0f - M::exp(-u) : -(1.0f - M::exp(u));
            case germanium:
                return u >= 0.0f ? M::tanh(u) : 0.75f * M::tanh(1.6f * u);
            case fuzz:
            {
                const float c = std::clamp(1.4f * M::tanh(u), -1.0f, 1.0f);
                return 0.8f * c + 0.35f * std::fabs(c);
            }
            default:
                return M::tanh(u + 0.25f) - M::tanh(0.25f);
        }
    }

    template <class M = ExactMath>
    float tick(float x, dsp::OnePole& tone, dsp::OnePole& dc) const
    {
        float y = curve<M>(mode, gain * x) * norm;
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

    /** Both channels of a buffer; the shaping runs as a separate pass so that it vectorises, the filters of
        both channels in one loop so that their recursions overlap. */
    template <class M = ExactMath>
    void process(float* l, float* r, int n, OverdriveState& s) const
    {
        constexpr int chunk = kPassLength;
        dsp::OnePole &toneL = s.odToneL, &toneR = s.odToneR, &dcL = s.odDcL, &dcR = s.odDcR;
        float shapedL[chunk], shapedR[chunk];
        for (int start = 0; start < n; start += chunk)
        {
            const int len = std::min(chunk, n - start);
            float* vl = l + start;
            float* vr = r + start;
            shapeAll<M>(vl, shapedL, len);
            shapeAll<M>(vr, shapedR, len);
            if (mode == fuzz)
            {
                float sl = dcL.state, sr = dcR.state;
                for (int i = 0; i < len; ++i)
                {
                    sl += (shapedL[i] - sl) * dcCoef;
                    sr += (shapedR[i] - sr) * dcCoef;
                    shapedL[i] = shapedL[i] - sl;
                    shapedR[i] = shapedR[i] - sr;
                }
                dcL.state = sl;
                dcR.state = sr;
            }
            float tl = toneL.state, tr = toneR.state;
            const float keep = 1.0f - toneCoef;
            for (int i = 0; i < len; ++i)
            {
                if constexpr (M::approximate)
                {
                    // (1 - c) y + c x: one multiply and one add on the recursion's path instead of three steps.
                    tl = keep * tl + toneCoef * shapedL[i];
                    tr = keep * tr + toneCoef * shapedR[i];
                }
                else
                {
                    tl += (shapedL[i] - tl) * toneCoef;
                    tr += (shapedR[i] - tr) * toneCoef;
                }
                shapedL[i] = tl;
                shapedR[i] = tr;
            }
            toneL.state = tl;
            toneR.state = tr;
            for (int i = 0; i < len; ++i)
            {
                vl[i] = vl[i] + (shapedL[i] - vl[i]) * mix;
                vr[i] = vr[i] + (shapedR[i] - vr[i]) * mix;
            }
            if (clip)
                for (int i = 0; i < len; ++i)
                {
                    vl[i] = std::clamp(vl[i], -1.0f, 1.0f);
                    vr[i] = std::clamp(vr[i], -1.0f, 1.0f);
                }
        }
    }

    /** Silence leaves the stage silent and unmoved when it is off or its filters hold no more than the floor. */
    bool rests(float floor, const OverdriveState& s) const
    {
        return !on || rest::allQuiet(floor, s.odToneL, s.odDcL, s.odToneR, s.odDcR);
    }

    /** Zeroes what rests tests. */
    void clear(OverdriveState& s) const
    {
        if (on)
            s.reset();
    }

private:
    template <class M>
    void shapeAll(const float* x, float* y, int n) const
    {
        switch (mode)
        {
            case diode:
                for (int i = 0; i < n; ++i)
                    y[i] = curve<M>(diode, gain * x[i]) * norm;
                break;
            case germanium:
                for (int i = 0; i < n; ++i)
                    y[i] = curve<M>(germanium, gain * x[i]) * norm;
                break;
            case fuzz:
                for (int i = 0; i < n; ++i)
                    y[i] = curve<M>(fuzz, gain * x[i]) * norm;
                break;
            default:
                for (int i = 0; i < n; ++i)
                    y[i] = curve<M>(tube, gain * x[i]) * norm;
                break;
        }
    }
};

} // namespace talmo::stages
