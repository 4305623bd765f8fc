#pragma once

namespace talmo::dsp
{

/** Second-order section, transposed direct form II, normalised so that a0 = 1. */
struct Biquad
{
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    float process(float x)
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void resetState() { z1 = z2 = 0; }
};

} // namespace talmo::dsp
