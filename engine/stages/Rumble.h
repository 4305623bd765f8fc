#pragma once

#include "Params.h"
#include "dsp/DelayLine.h"
#include "dsp/OnePole.h"
#include "dsp/Svf.h"
#include "stages/Lanes.h"
#include "stages/FastMath.h"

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
    static constexpr int chunk = 256;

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
        for (int start = 0; start < n; start += chunk)
            processChunk<M>(l + start, r + start, std::min(chunk, n - start), s);
    }

private:
    template <class M>
    void processChunk(float* l, float* r, int n, RumbleState& s) const
    {
        float m[chunk], duckGain[chunk];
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
        if (!on)
            return;

        float x[chunk], v[chunk];
        for (int i = 0; i < n; ++i)
            x[i] = m[i] * 0.06f;
        runCombs(s.combs, x, v, n);
        for (auto& ap : s.allpasses)
            runAllpass(ap, v, n);
        for (int i = 0; i < n; ++i)
            v[i] = M::tanh(2.2f * v[i]);

        lowpassAndHighpass(v, n, s);
        for (int i = 0; i < n; ++i)
        {
            const float rumble = v[i] * amount * 1.1f * (1.0f - duckGain[i]);
            l[i] += rumble;
            r[i] += rumble;
        }
    }

    /** The two low-passes in series and the high-pass, as a pipeline: lane 0 filters sample i while lane 1
        filters the low output lane 0 gave for sample i - 1, and the high-pass takes lane 1's output of the step
        before. Each filter still sees its samples in order. */
    static void lowpassAndHighpass(float* v, int n, RumbleState& s)
    {
        if (n <= 0)
            return;
        dsp::OnePole hp = s.highpass;
        // Step 0: only the first filter.
        s.svf1.tick(v[0]);
        const dsp::Svf both[2] = { s.svf1, s.svf2 };
        SvfLanes f = SvfLanes::of(both, 2);
        float into1 = v[0], into2 = s.svf1.low; // the last inputs of each filter
        f.low[0] = s.svf1.low;
        for (int i = 1; i < n; ++i)
        {
            into1 = v[i];
            into2 = f.low[0];
            f.tick(lanes(into1, into2, 0.0f, 0.0f));
            v[i - 1] = hp.highpass(f.low[1]);
        }
        // Drain: the second filter on the first one's last output.
        if (n > 1)
        {
            f.store(s.svf1, 0, into1);
            f.store(s.svf2, 1, into2);
        }
        s.svf2.tick(s.svf1.low);
        v[n - 1] = hp.highpass(s.svf2.low);
        s.highpass = hp;
    }

    /** The six combs side by side, over stretches where no comb's write index wraps; the sum of their
        outputs is formed in comb order. */
    void runCombs(std::array<RumbleComb, 6>& combs, const float* x, float* sum, int n) const
    {
        float* buf[6];
        int w[6], len[6];
        float damp[6];
        for (size_t c = 0; c < 6; ++c)
        {
            buf[c] = combs[c].line.buffer.data();
            len[c] = combs[c].line.size();
            w[c] = combs[c].line.writeIndex;
            damp[c] = combs[c].damp;
        }
        const float p = feedback;
        for (int done = 0; done < n;)
        {
            int stretch = n - done;
            for (size_t c = 0; c < 6; ++c)
                stretch = std::min(stretch, len[c] - w[c]);
            float* b0 = buf[0] + w[0];
            float* b1 = buf[1] + w[1];
            float* b2 = buf[2] + w[2];
            float* b3 = buf[3] + w[3];
            float* b4 = buf[4] + w[4];
            float* b5 = buf[5] + w[5];
            float d0 = damp[0], d1 = damp[1], d2 = damp[2], d3 = damp[3], d4 = damp[4], d5 = damp[5];
            for (int i = 0; i < stretch; ++i)
            {
                const float xi = x[done + i];
                const float y0 = b0[i], y1 = b1[i], y2 = b2[i], y3 = b3[i], y4 = b4[i], y5 = b5[i];
                d0 = y0 * 0.75f + d0 * 0.25f;
                d1 = y1 * 0.75f + d1 * 0.25f;
                d2 = y2 * 0.75f + d2 * 0.25f;
                d3 = y3 * 0.75f + d3 * 0.25f;
                d4 = y4 * 0.75f + d4 * 0.25f;
                d5 = y5 * 0.75f + d5 * 0.25f;
                b0[i] = d0 * p + xi;
                b1[i] = d1 * p + xi;
                b2[i] = d2 * p + xi;
                b3[i] = d3 * p + xi;
                b4[i] = d4 * p + xi;
                b5[i] = d5 * p + xi;
                sum[done + i] = (((((0.0f + y0) + y1) + y2) + y3) + y4) + y5; // as 0 += each in turn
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
        for (size_t c = 0; c < 6; ++c)
        {
            combs[c].line.writeIndex = w[c];
            combs[c].damp = damp[c];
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
