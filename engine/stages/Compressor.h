#pragma once

#include "Params.h"

#include <algorithm>
#include <cmath>

namespace talmo::stages
{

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
        if (o > 3.0f)
            return o * slope;
        if (o > -3.0f)
            return slope * (o + 3.0f) * (o + 3.0f) / 12.0f;
        return 0.0f;
    }

    /** Advances the envelope on the pair and applies the gain; returns the envelope (reduction in dB). */
    float tick(float& l, float& r, float& envDb) const
    {
        const float p = std::max(std::fabs(l), std::fabs(r));
        const float level = p > 1e-9f ? 20.0f * std::log10(p) : -180.0f;
        const float gr = staticReduction(level);
        const float c = gr > envDb ? attack : release;
        envDb = gr + (envDb - gr) * c;
        const float gain = std::pow(10.0f, -envDb / 20.0f) * makeup * drive;
        l *= gain;
        r *= gain;
        return envDb;
    }
};

} // namespace talmo::stages
