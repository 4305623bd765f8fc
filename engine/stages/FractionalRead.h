#pragma once

#include <cstdint>

namespace talmo::stages
{

/** The fractional reads of dsp::DelayLine for a run of samples, split into passes that vectorise: first the
    positions (integer slots and fractions) of all reads, then the loads, then the interpolation. Read k is at
    distance d[k] from write index w[k]; the arithmetic is that of dsp::DelayLine::read. */
struct FractionalRead
{
    static constexpr int maxRun = 256;

    /** Positions of n reads; w[k] is the write index the read is measured from. */
    static void positions(const int* w, const float* d, int len, int n, int32_t* at, int32_t* next, float* fraction)
    {
        const float top = static_cast<float>(len - 2), size = static_cast<float>(len);
        for (int k = 0; k < n; ++k)
        {
            const float dd = d[k] < 1.0f ? 1.0f : (d[k] < top ? d[k] : top);
            float p = static_cast<float>(w[k]) - dd;
            p = p < 0.0f ? p + size : p; // dd <= len - 2, so one turn is enough
            int32_t i = static_cast<int32_t>(p);
            fraction[k] = p - static_cast<float>(i);
            i = i >= len ? i - len : i;
            at[k] = i;
            next[k] = i + 1 >= len ? 0 : i + 1;
        }
    }

    /** out[k] = buf[at] + (buf[next] - buf[at]) x fraction. */
    static void interpolate(const float* buf, const int32_t* at, const int32_t* next, const float* fraction, int n,
                            float* out)
    {
        float a[maxRun], b[maxRun];
        for (int k = 0; k < n; ++k)
        {
            a[k] = buf[at[k]];
            b[k] = buf[next[k]];
        }
        for (int k = 0; k < n; ++k)
            out[k] = a[k] + (b[k] - a[k]) * fraction[k];
    }
};

} // namespace talmo::stages
