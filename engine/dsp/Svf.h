#pragma once

#include <algorithm>
#include <cmath>

namespace talmo::dsp
{

/** Topology-preserving two-pole state-variable filter. */
struct Svf
{
    float g = 0, k = 1.4f, a1 = 0, a2 = 0, a3 = 0;
    float ic1eq = 0, ic2eq = 0;
    float low = 0, band = 0, high = 0;

    /** Design for a cutoff (limited to [10 Hz, 0.45 sr]) and k = 1 / Q. */
    void design(float cutoff, float damping, float sampleRate)
    {
        constexpr float pi = 3.14159265358979323846f;
        const float f = cutoff < 10.0f ? 10.0f : std::min(cutoff, 0.45f * sampleRate);
        g = std::tan(pi * f / sampleRate);
        k = damping;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    void tick(float x)
    {
        const float u = x - ic2eq;
        const float b = a1 * ic1eq + a2 * u;
        const float l = ic2eq + a2 * ic1eq + a3 * u;
        ic1eq = 2.0f * b - ic1eq;
        ic2eq = 2.0f * l - ic2eq;
        low = l;
        band = b;
        high = x - k * b - l;
    }

    /** Back to a fresh filter. */
    void clear() { *this = Svf {}; }

    /** Zeroes the signal state and keeps the design. */
    void resetState()
    {
        ic1eq = ic2eq = 0;
        low = band = high = 0;
    }
};

} // namespace talmo::dsp
