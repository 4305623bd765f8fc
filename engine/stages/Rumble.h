#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"
#include "stages/Lanes.h"
#include "stages/FastMath.h"
#include "stages/Pass.h"
#include "stages/Rest.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace talmo::stages
{

/** One feedback comb of the rumble reverb with its damping state. */
struct RumbleComb
{
    dsp::DelayLine line;
    float damp = 0;
};

/** The reverb's combs and allpasses, its filters and the ducking envelope. */
struct RumbleState
{
    std::array<RumbleComb, 6> combs {};
    std::array<dsp::DelayLine, 3> allpasses {};
    dsp::Svf rumbleSvf1, rumbleSvf2;
    dsp::OnePole rumbleHp;
    float duckEnv = 0;

    /** Sizes the lines for the rate (their lengths scale with it from those at 44.1 kHz) and resets. Allocates. */
    void prepare(float sampleRate)
    {
        static constexpr int combLengths[6] = { 1116, 1188, 1277, 1356, 1422, 1491 };
        static constexpr int allpassLengths[3] = { 556, 441, 341 };
        const float s = sampleRate / 44100.0f;
        for (size_t i = 0; i < combs.size(); ++i)
            combs[i].line.resize(dsp::lengthAtLeast(combLengths[i] * s, 1, 2));
        for (size_t i = 0; i < allpasses.size(); ++i)
            allpasses[i].resize(dsp::lengthAtLeast(allpassLengths[i] * s, 1, 2));
        reset();
    }

    void reset()
    {
        for (auto& comb : combs)
        {
            comb.line.clear();
            comb.damp = 0;
        }
        for (auto& line : allpasses)
            line.clear();
        rumbleSvf1.resetState();
        rumbleSvf2.resetState();
        rumbleHp.reset();
        duckEnv = 0;
    }
};

/** Ducked, saturated and band-limited comb/allpass reverb mixed in mono under both channels. */
struct Rumble
{
    static constexpr float lowpassDamping = 1.4144272f;
    static constexpr int chunk = kPassLength;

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

    template <class M = ExactMath>
    void tick(float& l, float& r, RumbleState& s) const
    {
        process<M>(&l, &r, 1, s);
    }

    template <class M = ExactMath>
    void process(float* l, float* r, int n, RumbleState& s) const
    {
        const int step = std::min(chunk, shortestComb(s));
        for (int start = 0; start < n; start += step)
            processChunk<M>(l + start, r + start, std::min(step, n - start), s);
    }

    /** What the reverb produces over a chunk: its output before the low-pass, and the combs' damped samples
        that the chunk's input is added to. */
    struct Source
    {
        float v[chunk];
        float damped[6][chunk];
    };

    /** The samples a chunk of n may take at most for its reverb output to be formed ahead of its input (the
        combs then read nothing the chunk writes): the chunk length, or the shortest comb. */
    static int shortestComb(const RumbleState& s)
    {
        int shortest = chunk;
        for (const auto& c : s.combs)
            shortest = std::min(shortest, c.line.size());
        return shortest;
    }

    /** The reverb's output over a chunk (n up to shortestComb), which depends on the earlier input alone:
        the combs' reads, the allpasses and the saturation. Leaves the states as they were but the allpasses'. */
    template <class M>
    void source(RumbleState& s, Source& out, int n) const
    {
        readCombs(s.combs, out.v, out.damped, n);
        for (auto& ap : s.allpasses)
            runAllpass(ap, out.v, n);
        for (int i = 0; i < n; ++i)
            out.v[i] = M::tanh(2.2f * out.v[i]);
    }

    /** The ducking of a chunk, its input into the combs, and the reverb (filtered in place) mixed under both
        channels. */
    template <class M>
    void mixIn(float* l, float* r, int n, const Source& src, RumbleState& s) const
    {
        float m[chunk], duckGain[chunk];
        duckChunk<M>(l, r, n, s, m, duckGain);
        for (int i = 0; i < n; ++i)
            m[i] = m[i] * 0.06f;
        writeCombs(s.combs, m, src.damped, n);
        for (int i = 0; i < n; ++i)
        {
            const float rumble = src.v[i] * amount * 1.1f * (1.0f - duckGain[i]);
            l[i] += rumble;
            r[i] += rumble;
        }
    }

    /** The two low-passes in series and the high-pass over v (see pipeline), with two more
        state-variable filters over the channels a and b in place in the spare lanes: the four recursions share
        one step's latency. */
    static void lowpassesBeside(float* v, int n, RumbleState& s, float* a, float* b, dsp::Svf& fa, dsp::Svf& fb)
    {
        pipeline<true>(v, n, s, a, b, &fa, &fb);
    }

    /** Silence leaves the reverb silent when it is off or its combs, allpasses and filters hold no more than the
        floor; the ducking envelope still moves (idle). */
    bool rests(float floor, const RumbleState& s) const
    {
        if (!on)
            return true;
        for (const auto& c : s.combs)
            if (!rest::allQuiet(floor, c.line, c.damp))
                return false;
        for (const auto& ap : s.allpasses)
            if (!rest::quiet(ap, floor))
                return false;
        return rest::allQuiet(floor, s.rumbleSvf1, s.rumbleSvf2, s.rumbleHp);
    }

    /** Zeroes what rests tests. */
    void clear(RumbleState& s) const
    {
        if (!on)
            return;
        for (auto& c : s.combs)
            rest::clearAll(c.line, c.damp);
        for (auto& ap : s.allpasses)
            rest::clear(ap);
        rest::clearAll(s.rumbleSvf1, s.rumbleSvf2, s.rumbleHp);
    }

    /** n samples of silence at rest: the envelope releases as follow() releases it, the lines move on. */
    void idle(RumbleState& s, int n) const
    {
        rest::settle(s.duckEnv, n, [&](float e) { return 0.0f + (e - 0.0f) * duckRelease; });
        if (!on)
            return;
        for (auto& c : s.combs)
            rest::advance(c.line, n);
        for (auto& ap : s.allpasses)
            rest::advance(ap, n);
    }

private:
    template <class M>
    void duckChunk(const float* l, const float* r, int n, RumbleState& s, float* m, float* duckGain) const
    {
        float env = s.duckEnv;
        if constexpr (M::approximate)
        {
            // Both candidates at once, as c env + (1 - c) a: the comparison leaves the recursion's path.
            const float keepA = 1.0f - duckAttack, keepR = 1.0f - duckRelease;
            for (int i = 0; i < n; ++i)
            {
                m[i] = (l[i] + r[i]) * 0.5f;
                const float a = std::fabs(m[i]);
                const float up = duckAttack * env + keepA * a;
                const float down = duckRelease * env + keepR * a;
                env = a > env ? up : down;
                duckGain[i] = std::clamp(2.2f * env, 0.0f, 1.0f) * duck;
            }
        }
        else
            for (int i = 0; i < n; ++i)
            {
                m[i] = (l[i] + r[i]) * 0.5f;
                follow(m[i], env);
                duckGain[i] = std::clamp(2.2f * env, 0.0f, 1.0f) * duck;
            }
        s.duckEnv = env;
    }

    template <class M>
    void processChunk(float* l, float* r, int n, RumbleState& s) const
    {
        if (!on)
        {
            float m[chunk], duckGain[chunk];
            duckChunk<M>(l, r, n, s, m, duckGain);
            return;
        }
        Source src;
        source<M>(s, src, n);
        pipeline<false>(src.v, n, s, nullptr, nullptr, nullptr, nullptr);
        mixIn<M>(l, r, n, src, s);
    }

    /** The two low-passes in series and the high-pass, as a pipeline: lane 0 filters sample i while lane 1
        filters the low output lane 0 gave for sample i - 1, and the high-pass takes lane 1's output of the step
        before. Each filter still sees its samples in order. With `beside`, lanes 2 and 3 filter a and b. */
    template <bool beside>
    static void pipeline(float* v, int n, RumbleState& s, float* a, float* b, dsp::Svf* fa, dsp::Svf* fb)
    {
        if (n <= 0)
            return;
        dsp::OnePole hp = s.rumbleHp;
        // Step 0: only the first filter (and the filters beside).
        s.rumbleSvf1.tick(v[0]);
        float lastA = 0, lastB = 0;
        if constexpr (beside)
        {
            lastA = a[0];
            lastB = b[0];
            fa->tick(lastA);
            fb->tick(lastB);
            a[0] = fa->low;
            b[0] = fb->low;
        }
        SvfLanes f;
        if constexpr (beside)
        {
            const dsp::Svf four[4] = { s.rumbleSvf1, s.rumbleSvf2, *fa, *fb };
            f = SvfLanes::of(four, 4);
        }
        else
        {
            const dsp::Svf both[2] = { s.rumbleSvf1, s.rumbleSvf2 };
            f = SvfLanes::of(both, 2);
        }
        float into1 = v[0], into2 = s.rumbleSvf1.low; // the last inputs of each filter
        f.low[0] = s.rumbleSvf1.low;
        for (int i = 1; i < n; ++i)
        {
            into1 = v[i];
            into2 = f.low[0];
            if constexpr (beside)
            {
                lastA = a[i];
                lastB = b[i];
                f.tick(lanes(into1, into2, lastA, lastB));
                a[i] = f.low[2];
                b[i] = f.low[3];
            }
            else
                f.tick(lanes(into1, into2, 0.0f, 0.0f));
            v[i - 1] = hp.highpass(f.low[1]);
        }
        // Drain: the second filter on the first one's last output.
        if (n > 1)
        {
            f.store(s.rumbleSvf1, 0, into1);
            f.store(s.rumbleSvf2, 1, into2);
            if constexpr (beside)
            {
                f.store(*fa, 2, lastA);
                f.store(*fb, 3, lastB);
            }
        }
        s.rumbleSvf2.tick(s.rumbleSvf1.low);
        v[n - 1] = hp.highpass(s.rumbleSvf2.low);
        s.rumbleHp = hp;
    }

    /** The six combs' outputs side by side, over stretches where no comb's index wraps: their sum, formed in
        comb order, and each comb's damped samples. Moves no index. */
    static void readCombs(const std::array<RumbleComb, 6>& combs, float* sum, float (*damped)[chunk], int n)
    {
        const float* buf[6];
        int w[6], len[6];
        float damp[6];
        for (size_t c = 0; c < 6; ++c)
        {
            buf[c] = combs[c].line.buffer.data();
            len[c] = combs[c].line.size();
            w[c] = combs[c].line.writeIndex;
            damp[c] = combs[c].damp;
        }
        for (int done = 0; done < n;)
        {
            int stretch = n - done;
            for (size_t c = 0; c < 6; ++c)
                stretch = std::min(stretch, len[c] - w[c]);
            const float* b0 = buf[0] + w[0];
            const float* b1 = buf[1] + w[1];
            const float* b2 = buf[2] + w[2];
            const float* b3 = buf[3] + w[3];
            const float* b4 = buf[4] + w[4];
            const float* b5 = buf[5] + w[5];
            float d0 = damp[0], d1 = damp[1], d2 = damp[2], d3 = damp[3], d4 = damp[4], d5 = damp[5];
            for (int i = 0; i < stretch; ++i)
            {
                const int k = done + i;
                const float y0 = b0[i], y1 = b1[i], y2 = b2[i], y3 = b3[i], y4 = b4[i], y5 = b5[i];
                d0 = y0 * 0.75f + d0 * 0.25f;
                d1 = y1 * 0.75f + d1 * 0.25f;
                d2 = y2 * 0.75f + d2 * 0.25f;
                d3 = y3 * 0.75f + d3 * 0.25f;
                d4 = y4 * 0.75f + d4 * 0.25f;
                d5 = y5 * 0.75f + d5 * 0.25f;
                damped[0][k] = d0;
                damped[1][k] = d1;
                damped[2][k] = d2;
                damped[3][k] = d3;
                damped[4][k] = d4;
                damped[5][k] = d5;
                sum[k] = (((((0.0f + y0) + y1) + y2) + y3) + y4) + y5; // as 0 += each in turn
            }
            damp[0] = d0;
            damp[1] = d1;
            damp[2] = d2;
            damp[3] = d3;
            damp[4] = d4;
            damp[5] = d5;
            for (size_t c = 0; c < 6; ++c)
            {
                w[c] += stretch;
                if (w[c] >= len[c])
                    w[c] = 0;
            }
            done += stretch;
        }
    }

    /** Writes damped x feedback + x into each comb where readCombs read, and moves the indices on. */
    void writeCombs(std::array<RumbleComb, 6>& combs, const float* x, const float (*damped)[chunk], int n) const
    {
        if (n <= 0)
            return;
        const float p = feedback;
        for (size_t c = 0; c < 6; ++c)
        {
            float* const base = combs[c].line.buffer.data();
            const int len = combs[c].line.size();
            const float* d = damped[c];
            int w = combs[c].line.writeIndex;
            for (int done = 0; done < n;)
            {
                const int stretch = std::min(n - done, len - w);
                float* __restrict buf = base + w;
                for (int i = 0; i < stretch; ++i)
                    buf[i] = d[done + i] * p + x[done + i];
                w += stretch;
                if (w >= len)
                    w = 0;
                done += stretch;
            }
            combs[c].line.writeIndex = w;
            combs[c].damp = d[n - 1];
        }
    }

    /** One allpass over the chunk, in stretches without a wrap: no sample depends on the one before it. */
    static void runAllpass(dsp::DelayLine& ap, float* v, int n)
    {
        float* const base = ap.buffer.data();
        const int len = ap.size();
        int w = ap.writeIndex;
        for (int done = 0; done < n;)
        {
            const int stretch = std::min(n - done, len - w);
            float* __restrict buf = base + w;
            float* __restrict io = v + done;
            for (int i = 0; i < stretch; ++i)
            {
                const float b = buf[i];
                buf[i] = b * 0.5f + io[i];
                io[i] = b - io[i];
            }
            w += stretch;
            if (w >= len)
                w = 0;
            done += stretch;
        }
        ap.writeIndex = w;
    }
};

} // namespace talmo::stages
