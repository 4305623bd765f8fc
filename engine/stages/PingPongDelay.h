#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "stages/FractionalRead.h"
#include "stages/Pass.h"
#include "stages/Rest.h"

#include <algorithm>

namespace talmo::stages
{

/** The delay's lines, filters and smoothed time. */
struct PingPongState
{
    dsp::DelayLine delayLineA, delayLineB;
    dsp::OnePole delayHpA, delayHpB, delayLpA, delayLpB;
    float delaySamples = -1.0f; // below 0: not yet set
    int delayDrained = 0;       // samples of silence written since the delay was last on, up to the line's length

    /** Sizes both lines to 1.1 s at the rate and resets. Allocates. */
    void prepare(float sampleRate)
    {
        delayLineA.resize(dsp::lengthAtLeast(1.1 * sampleRate, 4, 5));
        delayLineB.resize(dsp::lengthAtLeast(1.1 * sampleRate, 4, 5));
        reset();
    }

    void reset()
    {
        const bool silent = delayDrained >= delayLineA.size(); // a line's length of silence has entered both
        for (auto* line : { &delayLineA, &delayLineB })
        {
            if (!silent)
                line->clear();
            line->writeIndex = 0;
        }
        rest::clearAll(delayHpA, delayHpB, delayLpA, delayLpB);
        delaySamples = -1.0f;
        delayDrained = delayLineA.size();
    }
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

    /** The part of the block setup that depends on the state: no glide after prepare or while off. */
    void beginBlock(PingPongState& s) const
    {
        if (s.delaySamples < 0.0f || !on)
            s.delaySamples = target;
    }

    void tick(float& l, float& r, PingPongState& s) const { process(&l, &r, 1, s); }

    void process(float* l, float* r, int n, PingPongState& s) const
    {
        s.delayDrained = 0;
        for (int start = 0; start < n;)
        {
            const int len = processStretch(l + start, r + start, n - start, s);
            start += len;
        }
    }

    /** Silence leaves the delay silent when its lines (which drain while it is off, and are read once it is on
        again) and, while on, its filters hold no more than the floor; the time still glides (idle). */
    bool rests(float floor, const PingPongState& s) const
    {
        if (!on)
            return s.delayDrained >= s.delayLineA.size() || rest::allQuiet(floor, s.delayLineA, s.delayLineB);
        return rest::allQuiet(floor, s.delayHpA, s.delayHpB, s.delayLpA, s.delayLpB, s.delayLineA, s.delayLineB);
    }

    /** Zeroes what rests tests. */
    void clear(PingPongState& s) const
    {
        rest::clearAll(s.delayLineA, s.delayLineB);
        s.delayDrained = s.delayLineA.size();
        if (on)
            rest::clearAll(s.delayHpA, s.delayHpB, s.delayLpA, s.delayLpB);
    }

    /** n samples of silence at rest: the time glides as process glides it, the lines move on. */
    void idle(PingPongState& s, int n) const
    {
        if (on)
            rest::settle(s.delaySamples, n, [&](float t) { return t + (target - t) * glide; });
        rest::advance(s.delayLineA, n);
        rest::advance(s.delayLineB, n);
    }

    /** While off: silence enters both lines so they drain. Once a line's length of it has entered they hold
        nothing else, and only their positions move on. */
    static void drain(PingPongState& s, int n = 1)
    {
        for (auto* line : { &s.delayLineA, &s.delayLineB })
        {
            const int len = line->size();
            if (s.delayDrained < len)
                for (int at = line->writeIndex, left = std::min(n, len); left > 0; at = 0)
                {
                    const int run = std::min(left, len - at);
                    std::fill(line->buffer.begin() + at, line->buffer.begin() + at + run, 0.0f);
                    left -= run;
                }
            rest::advance(*line, n);
        }
        s.delayDrained = std::min(s.delayDrained + n, s.delayLineA.size());
    }

private:
    static constexpr int chunk = kPassLength;

    /** Renders the first stretch of up to n samples whose reads all reach back before the stretch, so that
        the reads can be made first; returns its length. */
    int processStretch(float* l, float* r, int n, PingPongState& s) const
    {
        float times[chunk];
        float time = s.delaySamples;
        int len = std::min(n, chunk);
        if (time + (target - time) * glide == time) // settled: every step leaves it where it is
            std::fill(times, times + len, time);
        else
            for (int i = 0; i < len; ++i)
            {
                time += (target - time) * glide;
                times[i] = time;
            }
        // The glide is monotonic, so the shortest distance is at one end; the clamp keeps it at 1 or more.
        const float shortest = std::max(1.0f, std::min(times[0], times[len - 1]));
        len = std::max(1, std::min(len, static_cast<int>(shortest)));
        s.delaySamples = times[len - 1];

        float* bufA = s.delayLineA.buffer.data();
        float* bufB = s.delayLineB.buffer.data();
        const int size = s.delayLineA.size();
        const int w0 = s.delayLineA.writeIndex;
        float dA[chunk], dB[chunk], fraction[chunk];
        int from[chunk];
        int32_t at[chunk], next[chunk];
        int w = w0;
        for (int i = 0; i < len; ++i)
        {
            from[i] = w; // read before writing: distance 1 is the previous sample
            if (++w >= size)
                w = 0;
        }
        FractionalRead::positions(from, times, size, len, at, next, fraction);
        FractionalRead::interpolate(bufA, at, next, fraction, len, dA);
        FractionalRead::interpolate(bufB, at, next, fraction, len, dB);
        float hpA = s.delayHpA.state, hpB = s.delayHpB.state, lpA = s.delayLpA.state, lpB = s.delayLpB.state;
        const float cHp = s.delayHpA.coef, cLp = s.delayLpA.coef;
        w = w0;
        for (int i = 0; i < len; ++i)
        {
            const float inA = (l[i] + r[i]) * 0.5f + feedback * dB[i];
            const float inB = feedback * dA[i];
            hpA += (inA - hpA) * cHp;
            hpB += (inB - hpB) * cHp;
            lpA += ((inA - hpA) - lpA) * cLp;
            lpB += ((inB - hpB) - lpB) * cLp;
            bufA[w] = lpA;
            bufB[w] = lpB;
            if (++w >= size)
                w = 0;
        }
        s.delayLineA.writeIndex = s.delayLineB.writeIndex = w;
        s.delayHpA.state = hpA;
        s.delayHpB.state = hpB;
        s.delayLpA.state = lpA;
        s.delayLpB.state = lpB;
        for (int i = 0; i < len; ++i)
        {
            l[i] += wet * dA[i];
            r[i] += wet * dB[i];
        }
        return len;
    }
};

} // namespace talmo::stages
