#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "stages/FastMath.h"
#include "stages/FractionalRead.h"
#include "stages/Pass.h"
#include "stages/Rest.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages
{

/** The widener's lines, band-split filters and LFO. */
struct WidenerState
{
    dsp::DelayLine widenLineA, widenLineB;
    dsp::OnePole widenLowL, widenLowR;
    float lfoPhase = 0;

    /** Sizes both lines to 40 ms at the rate and resets. Allocates. */
    void prepare(float sampleRate)
    {
        widenLineA.resize(dsp::lengthAtLeast(0.04 * sampleRate, 4, 5));
        widenLineB.resize(dsp::lengthAtLeast(0.04 * sampleRate, 4, 5));
        reset();
    }

    void reset()
    {
        widenLineA.clear();
        widenLineB.clear();
        widenLowL.reset();
        widenLowR.reset();
        lfoPhase = 0;
    }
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

    template <class M = ExactMath>
    void tick(float& l, float& r, WidenerState& s) const
    {
        process<M>(&l, &r, 1, s);
    }

    template <class M = ExactMath>
    void process(float* l, float* r, int n, WidenerState& s) const
    {
        for (int start = 0; start < n; start += chunk)
            processChunk<M>(l + start, r + start, std::min(chunk, n - start), s);
    }

    /** Silence leaves the widener silent when it is off or its lines and band split hold no more than the
        floor; the LFO still runs (idle). */
    bool rests(float floor, const WidenerState& s) const
    {
        return !on || rest::allQuiet(floor, s.widenLineA, s.widenLineB, s.widenLowL, s.widenLowR);
    }

    /** Zeroes what rests tests. */
    void clear(WidenerState& s) const
    {
        if (on)
            rest::clearAll(s.widenLineA, s.widenLineB, s.widenLowL, s.widenLowR);
    }

    /** n samples of silence at rest: the LFO steps as process steps it, the lines move on. */
    void idle(WidenerState& s, int n) const
    {
        if (!on)
            return;
        float lfo = s.lfoPhase;
        for (int i = 0; i < n; ++i)
        {
            lfo += lfoStep;
            if (lfo >= 1.0f)
                lfo -= 1.0f;
        }
        s.lfoPhase = lfo;
        rest::advance(s.widenLineA, n);
        rest::advance(s.widenLineB, n);
    }

private:
    static constexpr int chunk = kPassLength;

    template <class M>
    void processChunk(float* l, float* r, int n, WidenerState& s) const
    {
        float sn[chunk], cs[chunk], low[chunk], mid[chunk], side[chunk];
        float lfo = s.lfoPhase;
        for (int i = 0; i < n; ++i)
        {
            lfo += lfoStep;
            if (lfo >= 1.0f)
                lfo -= 1.0f;
            sn[i] = twoPi * lfo;
        }
        s.lfoPhase = lfo;
        for (int i = 0; i < n; ++i)
        {
            cs[i] = M::cos(sn[i]);
            sn[i] = M::sin(sn[i]);
        }

        float lowL = s.widenLowL.state, lowR = s.widenLowR.state;
        const float c170 = s.widenLowL.coef;
        const float k170 = 1.0f - c170;
        for (int i = 0; i < n; ++i)
        {
            if constexpr (M::approximate)
            {
                // (1 - c) y + c x: one multiply and one add on the recursion's path instead of three steps.
                lowL = k170 * lowL + c170 * l[i];
                lowR = k170 * lowR + c170 * r[i];
            }
            else
            {
                lowL += (l[i] - lowL) * c170;
                lowR += (r[i] - lowR) * c170;
            }
            const float hiL = l[i] - lowL;
            const float hiR = r[i] - lowR;
            mid[i] = (hiL + hiR) * 0.5f;
            side[i] = (hiL - hiR) * 0.5f;
            low[i] = (lowL + lowR) * 0.5f;
        }
        s.widenLowL.state = lowL;
        s.widenLowR.state = lowR;

        // Both lines always hold the same samples. Each read reaches at least one sample back from the write
        // that precedes it, and no further than the line minus the chunk, so the chunk's samples can all be
        // written first when the line is long enough; otherwise sample by sample.
        float* bufA = s.widenLineA.buffer.data();
        float* bufB = s.widenLineB.buffer.data();
        const int len = s.widenLineA.size();
        const int w0 = s.widenLineA.writeIndex;
        const float reach = (0.0018f + 0.009f) * sampleRate + 2.0f;
        if (static_cast<float>(len - n) > reach)
        {
            dsp::ringWrite(bufA, len, w0, mid, n);
            dsp::ringWrite(bufB, len, w0, mid, n);
            int from[chunk];
            for (int i = 0; i < n; ++i)
            {
                const int after = w0 + i + 1; // reads are measured from the slot after the one just written
                from[i] = after >= len ? after - len : after;
            }
            const int end = w0 + n;
            s.widenLineA.writeIndex = s.widenLineB.writeIndex = end >= len ? end - len : end;
            float distance[chunk], fraction[chunk], a[chunk], b[chunk];
            int32_t at[chunk], next[chunk];
            for (int i = 0; i < n; ++i)
                distance[i] = (sn[i] * 0.0018f + 0.007f) * sampleRate;
            FractionalRead::positions(from, distance, len, n, at, next, fraction);
            FractionalRead::interpolate(bufA, at, next, fraction, n, a);
            for (int i = 0; i < n; ++i)
                distance[i] = (cs[i] * 0.0018f + 0.009f) * sampleRate;
            FractionalRead::positions(from, distance, len, n, at, next, fraction);
            FractionalRead::interpolate(bufB, at, next, fraction, n, b);
            for (int i = 0; i < n; ++i)
                sn[i] = 0.6f * width * (a[i] - b[i]);
        }
        else
            for (int i = 0; i < n; ++i)
            {
                s.widenLineA.write(mid[i]);
                s.widenLineB.write(mid[i]);
                const float a = s.widenLineA.read((sn[i] * 0.0018f + 0.007f) * sampleRate);
                const float b = s.widenLineB.read((cs[i] * 0.0018f + 0.009f) * sampleRate);
                sn[i] = 0.6f * width * (a - b);
            }

        for (int i = 0; i < n; ++i)
        {
            const float m = low[i] + mid[i];
            const float sd = (1.0f + width) * side[i];
            l[i] = m + sd + sn[i];
            r[i] = m - sd - sn[i];
        }
    }
};

} // namespace talmo::stages
