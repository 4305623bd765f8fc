#pragma once

#include <algorithm>
#include <cmath>

namespace talmo::dsp
{

/** One-pole low-pass; the high-pass output is the input minus the state. */
struct OnePole
{
    float coef = 0;
    float state = 0;

    /** Coefficient for a corner frequency, limited to 0.49 of the sample rate. */
    static float coefFor(float hz, float sampleRate)
    {
        constexpr float twoPi = 6.28318530717958647692f;
        return 1.0f - std::exp(-twoPi * std::min(hz, 0.49f * sampleRate) / sampleRate);
    }

    void setCorner(float hz, float sampleRate) { coef = coefFor(hz, sampleRate); }

    /** Advances with x and returns the low-pass output. */
    float lowpass(float x)
    {
        state += (x - state) * coef;
        return state;
    }

    /** Advances with x and returns the high-pass output. */
    float highpass(float x) { return x - lowpass(x); }

    void reset() { state = 0; }
};

} // namespace talmo::dsp
