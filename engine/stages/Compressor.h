#pragma once

#include "Params.h"
#include "stages/FastMath.h"
#include "stages/Pass.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages
{

/** The compressor's envelope, its gain reduction in dB. */
struct CompressorState
{
    float compEnvDb = 0;

    void prepare(float /*sampleRate*/) { reset(); }
    void reset() { compEnvDb = 0; }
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
        const float knee = slope * (o + 3.0f) * (o + 3.0f) / 12.0f;
        return o > 3.0f ? o * slope : (o > -3.0f ? knee : 0.0f);
    }

    /** n samples of silence: the envelope moves towards the reduction at the detector's floor by the recurrence
        process runs; returns the largest envelope reached. No gain is applied, as silence stays silence. */
    template <class M = ExactMath>
    float idle(CompressorState& s, int n) const
    {
        float& envDb = s.compEnvDb;
        const float floorReduction = staticReduction(-180.0f);
        float peak = 0;
        for (int i = 0; i < n; ++i)
        {
            const float next = step<M>(floorReduction, envDb);
            peak = std::max(peak, next);
            if (next == envDb)
                break;
            envDb = next;
        }
        return n > 0 ? peak : 0.0f;
    }

    /** Advances the envelope on the pair and applies the gain; returns the envelope (reduction in dB). */
    template <class M = ExactMath>
    float tick(float& l, float& r, CompressorState& s) const
    {
        return process<M>(&l, &r, 1, s);
    }

    /** Compresses a buffer; returns the largest envelope (reduction in dB) reached. */
    template <class M = ExactMath>
    float process(float* l, float* r, int n, CompressorState& s) const
    {
        constexpr int chunk = kPassLength;
        float level[chunk];
        float env = s.compEnvDb, peak = 0;
        for (int start = 0; start < n; start += chunk)
        {
            const int len = std::min(chunk, n - start);
            float* cl = l + start;
            float* cr = r + start;
            for (int i = 0; i < len; ++i)
            {
                const float p = std::max(std::fabs(cl[i]), std::fabs(cr[i]));
                level[i] = p > 1e-9f ? 20.0f * M::log10(p > 1e-9f ? p : 1.0f) : -180.0f;
            }
            for (int i = 0; i < len; ++i)
                level[i] = staticReduction(level[i]);
            for (int i = 0; i < len; ++i)
            {
                env = step<M>(level[i], env);
                level[i] = env;
                peak = std::max(peak, env);
            }
            for (int i = 0; i < len; ++i)
            {
                const float gain = M::pow10(-level[i] / 20.0f) * makeup * drive;
                cl[i] *= gain;
                cr[i] *= gain;
            }
        }
        s.compEnvDb = env;
        return peak;
    }

private:
    /** One step of the envelope towards a reduction gr. */
    template <class M>
    float step(float gr, float env) const
    {
        if constexpr (M::approximate)
        {
            // Both candidates at once, as c env + (1 - c) gr: the comparison leaves the recursion's path.
            const float up = attack * env + (1.0f - attack) * gr;
            const float down = release * env + (1.0f - release) * gr;
            return gr > env ? up : down;
        }
        else
        {
            const float c = gr > env ? attack : release;
            return gr + (env - gr) * c;
        }
    }
};

} // namespace talmo::stages
