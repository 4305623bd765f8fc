#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "stages/FractionalRead.h"
#include "stages/Rest.h"

#include <algorithm>

namespace talmo::stages
{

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
    int& drained; // samples of silence written since the delay was last on, up to the line's length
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
        s.drained = 0;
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
            return s.drained >= s.lineA.size() || rest::allQuiet(floor, s.lineA, s.lineB);
        return rest::allQuiet(floor, s.hpA, s.hpB, s.lpA, s.lpB, s.lineA, s.lineB);
    }

    /** Zeroes what rests tests. */
    void clear(PingPongState& s) const
    {
        rest::clearAll(s.lineA, s.lineB);
        s.drained = s.lineA.size();
        if (on)
            rest::clearAll(s.hpA, s.hpB, s.lpA, s.lpB);
    }

    /** n samples of silence at rest: the time glides as process glides it, the lines move on. */
    void idle(PingPongState& s, int n) const
    {
        if (on)
            rest::settle(s.delaySamples, n, [&](float t) { return t + (target - t) * glide; });
        rest::advance(s.lineA, n);
        rest::advance(s.lineB, n);
    }

    /** While off: silence enters both lines so they drain. */
    static void drain(PingPongState& s, int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            s.lineA.write(0.0f);
            s.lineB.write(0.0f);
        }
        s.drained = std::min(s.drained + n, s.lineA.size());
    }

private:
    static constexpr int chunk = 256;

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

        float* bufA = s.lineA.buffer.data();
        float* bufB = s.lineB.buffer.data();
        const int size = s.lineA.size();
        const int w0 = s.lineA.writeIndex;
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
        float hpA = s.hpA.state, hpB = s.hpB.state, lpA = s.lpA.state, lpB = s.lpB.state;
        const float cHp = s.hpA.coef, cLp = s.lpA.coef;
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
        s.lineA.writeIndex = s.lineB.writeIndex = w;
        s.hpA.state = hpA;
        s.hpB.state = hpB;
        s.lpA.state = lpA;
        s.lpB.state = lpB;
        for (int i = 0; i < len; ++i)
        {
            l[i] += wet * dA[i];
            r[i] += wet * dB[i];
        }
        return len;
    }
};

} // namespace talmo::stages
