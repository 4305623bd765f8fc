#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "stages/FastMath.h"
#include "stages/Lanes.h"
#include "stages/Pass.h"
#include "stages/Rest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace talmo::stages
{

/** Minimum of 1 and the last n values pushed, kept as a monotonic queue: the same value as scanning all n
    values every sample, at a constant cost per sample. Holds at most 256 values. */
struct WindowMinimum
{
    static constexpr int capacity = 256;

    std::array<float, capacity> values {};
    std::array<uint32_t, capacity> times {};
    int head = 0, count = 0;
    uint32_t clock = 0;

    void reset() { head = count = 0; }

    bool empty() const { return count == 0; }

    /** Adds this sample's value and returns the minimum over the window of n samples ending with it. */
    float push(float t, int n)
    {
        ++clock;
        while (count > 0 && clock - times[static_cast<size_t>(head)] >= static_cast<uint32_t>(n))
        {
            head = (head + 1) & (capacity - 1);
            --count;
        }
        if (t < 1.0f) // values of 1 and above never lower the minimum
        {
            while (count > 0 && values[static_cast<size_t>((head + count - 1) & (capacity - 1))] >= t)
                --count;
            const auto at = static_cast<size_t>((head + count) & (capacity - 1));
            values[at] = t;
            times[at] = clock;
            ++count;
        }
        return count > 0 ? values[static_cast<size_t>(head)] : 1.0f;
    }
};

/** The limiter's look-ahead lines and window, its gains and the RMS accumulators. */
struct LimiterState
{
    dsp::DelayLine limDelayL, limDelayR;
    int32_t lookaheadSamples = 64;
    float limGain = 1.0f;
    float masterGain = -1.0f; // below 0: not yet set
    float rmsSqL = 0, rmsSqR = 0;
    WindowMinimum limWindow;

    /** Sizes the lines and sets the look-ahead (about 1.5 ms) for the rate, and resets. Allocates. */
    void prepare(float sampleRate)
    {
        limDelayL.resize(260);
        limDelayR.resize(260);
        lookaheadSamples = std::clamp(static_cast<int32_t>(std::lround(sampleRate * 0.0015f)), 8, 256);
        reset();
    }

    void reset()
    {
        limDelayL.clear();
        limDelayR.clear();
        limGain = 1.0f;
        masterGain = -1.0f;
        rmsSqL = rmsSqR = 0;
        limWindow.reset();
    }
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

    /** The part of the block setup that depends on the state: no glide after prepare. */
    void beginBlock(LimiterState& s) const
    {
        if (s.masterGain < 0.0f)
            s.masterGain = masterTarget;
    }

    /** Bends magnitudes above 55 % of the ceiling smoothly towards it. */
    template <class M = ExactMath>
    float softclip(float v) const
    {
        return softclip<M>(v, ceiling);
    }

    template <class M = ExactMath>
    static float softclip(float v, float ceiling)
    {
        const float u = v / ceiling;
        const float a = std::fabs(u);
        const float bent = softKnee + softRange * M::tanh((a - softKnee) / softRange);
        const float shaped = std::copysign(bent, u) * ceiling;
        return a <= softKnee ? v : shaped;
    }

    /** softclip over a buffer, with the ceiling in a local so that the loop vectorises. */
    template <class M = ExactMath>
    static void softclipAll(float* x, int n, float ceiling)
    {
        for (int i = 0; i < n; ++i)
            x[i] = softclip<M>(x[i], ceiling);
    }

    template <class M = ExactMath>
    void tick(float& l, float& r, LimiterState& s, LimiterReadings& out) const
    {
        process<M>(&l, &r, 1, s, out);
    }

    static constexpr int chunk = kPassLength;

    template <class M = ExactMath>
    void process(float* l, float* r, int n, LimiterState& s, LimiterReadings& out) const
    {
        for (int start = 0; start < n; start += chunk)
            processChunk<M>(l + start, r + start, std::min(chunk, n - start), s, out);
    }

    template <class M>
    void processChunk(float* l, float* r, int n, LimiterState& s, LimiterReadings& out) const
    {
        // What depends on the sample alone (load reading, soft clip, target gain) first, in loops that
        // vectorise; then the gain smoothing, look-ahead delay, master glide and meters sample by sample.
        float target[chunk];
        const float chunkPeak = peakMagnitude(r, n, peakMagnitude(l, n, 0.0f));
        out.pre = std::max(out.pre, chunkPeak);
        // The soft clip leaves every sample at or below the knee as it is (and division is monotonic).
        if (softclipOn && !(chunkPeak / ceiling <= softKnee))
        {
            softclipAll<M>(l, n, ceiling);
            softclipAll<M>(r, n, ceiling);
        }
        for (int i = 0; i < n; ++i)
        {
            const float pk = std::max(std::fabs(l[i]), std::fabs(r[i]));
            target[i] = pk > ceiling ? ceiling / pk : 1.0f;
        }

        // The gain smoothing runs sample by sample; the delay, limit, clamp and master then in passes.
        const int32_t look = s.lookaheadSamples;
        float gain = s.limGain, lowestGain = 1.0f;
        float gains[chunk];
        bool anyBelowOne = false;
        for (int i = 0; i < n; ++i)
            anyBelowOne |= target[i] < 1.0f;
        if (!anyBelowOne && s.limWindow.empty())
        {
            // Every push would leave the window empty and return 1: the gain only releases towards 1, and stays
            // there once it reaches it.
            s.limWindow.clock += static_cast<uint32_t>(n);
            int i = 0;
            for (; i < n && gain != 1.0f; ++i)
            {
                gain += (1.0f < gain ? attackStep : releaseStep) * (1.0f - gain);
                gains[i] = gain;
                lowestGain = std::min(lowestGain, gain);
            }
            std::fill(gains + i, gains + n, 1.0f);
        }
        else
            for (int i = 0; i < n; ++i)
            {
                const float t = target[i];
                const float m = s.limWindow.push(t, look);
                gain += (m < gain ? attackStep : releaseStep) * (m - gain);
                gains[i] = gain;
                lowestGain = std::min(lowestGain, gain);
            }
        s.limGain = gain;

        // Write each sample, then read at distance `look`: the sample written look - 1 samples ago. The
        // delay line holds more than a pass plus the look-ahead, so all writes can come first when the pass is
        // no longer than the line less the look-ahead; the reads are then the line's contents from look - 1
        // samples before the pass on.
        float* bufL = s.limDelayL.buffer.data();
        float* bufR = s.limDelayR.buffer.data();
        const int len = s.limDelayL.size();
        int w = s.limDelayL.writeIndex;
        float delayedL[chunk], delayedR[chunk];
        for (int done = 0; done < n;)
        {
            const int stretch = std::min(n - done, len - look);
            dsp::ringWrite(bufL, len, w, l + done, stretch);
            dsp::ringWrite(bufR, len, w, r + done, stretch);
            int rd = w + 1 - look;
            if (rd < 0)
                rd += len;
            dsp::ringRead(bufL, len, rd, delayedL + done, stretch);
            dsp::ringRead(bufR, len, rd, delayedR + done, stretch);
            w += stretch;
            if (w >= len)
                w -= len;
            done += stretch;
        }
        s.limDelayL.writeIndex = s.limDelayR.writeIndex = w;

        for (int i = 0; i < n; ++i)
        {
            l[i] = std::clamp(delayedL[i] * gains[i], -ceiling, ceiling);
            r[i] = std::clamp(delayedR[i] * gains[i], -ceiling, ceiling);
        }
        float master = s.masterGain;
        if (master + (masterTarget - master) * masterGlide == master) // settled: every step leaves it
            for (int i = 0; i < n; ++i)
            {
                l[i] *= master;
                r[i] *= master;
            }
        else
            for (int i = 0; i < n; ++i)
            {
                master += (masterTarget - master) * masterGlide;
                l[i] *= master;
                r[i] *= master;
            }
        s.masterGain = master;
        float rmsL = s.rmsSqL, rmsR = s.rmsSqR;
        for (int i = 0; i < n; ++i)
        {
            rmsL += (l[i] * l[i] - rmsL) * rmsCoef;
            rmsR += (r[i] * r[i] - rmsR) * rmsCoef;
        }
        s.rmsSqL = rmsL;
        s.rmsSqR = rmsR;
        out.peakL = peakMagnitude(l, n, out.peakL);
        out.peakR = peakMagnitude(r, n, out.peakR);
        // The reduction falls as the gain rises: its largest value is that of the lowest gain.
        if (n > 0)
            out.reductionDb = std::max(out.reductionDb, reductionDb(lowestGain));
    }

    /** Silence leaves the limiter silent when its delay lines hold no more than the floor and no gain below 1
        is left in the look-ahead window; its gains and accumulators still move (idle). */
    static bool rests(float floor, const LimiterState& s)
    {
        return s.limWindow.empty() && rest::allQuiet(floor, s.limDelayL, s.limDelayR);
    }

    /** Zeroes what rests tests. */
    static void clear(LimiterState& s) { rest::clearAll(s.limDelayL, s.limDelayR); }

    /** n samples of silence at rest, each state by the recurrence process runs on silence. */
    void idle(LimiterState& s, int n, LimiterReadings& out) const
    {
        // The gain only releases towards 1 here: its lowest value is the first one.
        const float firstGain = s.limGain + releaseStep * (1.0f - s.limGain);
        rest::settle(s.limGain, n, [&](float g) { return g + releaseStep * (1.0f - g); });
        if (n > 0)
            out.reductionDb = std::max(out.reductionDb, reductionDb(firstGain));
        rest::settle(s.masterGain, n, [&](float g) { return g + (masterTarget - g) * masterGlide; });
        rest::settle(s.rmsSqL, n, [&](float x) { return x + (0.0f - x) * rmsCoef; });
        rest::settle(s.rmsSqR, n, [&](float x) { return x + (0.0f - x) * rmsCoef; });
        s.limWindow.clock += static_cast<uint32_t>(n);
        rest::advance(s.limDelayL, n);
        rest::advance(s.limDelayR, n);
    }

    static float reductionDb(float gain) { return gain <= 1e-9f ? 180.0f : -20.0f * std::log10(gain); }
};

} // namespace talmo::stages
