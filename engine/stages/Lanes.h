#pragma once

namespace talmo::stages
{

// Four single-precision lanes for running independent filter recursions side by side: each lane computes
// exactly what the same operations on a single float would (the vector instructions round lane by lane
// like their scalar counterparts).

#if defined(__GNUC__)
using Lanes = float __attribute__((vector_size(16)));

inline Lanes lanes(float a, float b, float c, float d) { return Lanes { a, b, c, d }; }
inline Lanes splat(float a) { return Lanes { a, a, a, a }; }
#else
struct Lanes
{
    float v[4];
    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};
inline Lanes operator+(Lanes a, Lanes b) { return { { a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3] } }; }
inline Lanes operator-(Lanes a, Lanes b) { return { { a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3] } }; }
inline Lanes operator*(Lanes a, Lanes b) { return { { a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3] } }; }
inline Lanes lanes(float a, float b, float c, float d) { return { { a, b, c, d } }; }
inline Lanes splat(float a) { return { { a, a, a, a } }; }
#endif

} // namespace talmo::stages

#include "dsp/Svf.h"

#include <cmath>

namespace talmo::stages
{

/** The largest of `start` and |x[i]|: the same value as a running maximum, as the maximum of a set of
    magnitudes does not depend on the order it is taken in. */
inline float peakMagnitude(const float* x, int n, float start)
{
    float peak = start;
    int i = 0;
#if defined(__GNUC__)
    if (n >= 4)
    {
        Lanes m = splat(start);
        for (; i + 4 <= n; i += 4)
        {
            const Lanes a = lanes(std::fabs(x[i]), std::fabs(x[i + 1]), std::fabs(x[i + 2]), std::fabs(x[i + 3]));
            m = a > m ? a : m;
        }
        peak = std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
    }
#endif
    for (; i < n; ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

/** Up to four state-variable filters side by side, one per lane; ticks like dsp::Svf::tick. */
struct SvfLanes
{
    Lanes a1 {}, a2 {}, a3 {}, ic1 {}, ic2 {};
    Lanes low {}, band {};

    /** Lane k takes filter k's design and state (unused lanes stay 0). */
    static SvfLanes of(const dsp::Svf* f, int count)
    {
        SvfLanes s;
        for (int k = 0; k < count; ++k)
        {
            s.a1[k] = f[k].a1;
            s.a2[k] = f[k].a2;
            s.a3[k] = f[k].a3;
            s.ic1[k] = f[k].ic1eq;
            s.ic2[k] = f[k].ic2eq;
        }
        return s;
    }

    void tick(Lanes x)
    {
        const Lanes u = x - ic2;
        const Lanes b = a1 * ic1 + a2 * u;
        const Lanes l = ic2 + a2 * ic1 + a3 * u;
        ic1 = splat(2.0f) * b - ic1;
        ic2 = splat(2.0f) * l - ic2;
        low = l;
        band = b;
    }

    /** Writes lane k's state back into filter k, with the outputs of its last tick on input lastInput. */
    void store(dsp::Svf& f, int k, float lastInput) const
    {
        f.ic1eq = ic1[k];
        f.ic2eq = ic2[k];
        f.low = low[k];
        f.band = band[k];
        f.high = lastInput - f.k * band[k] - low[k];
    }
};

} // namespace talmo::stages
