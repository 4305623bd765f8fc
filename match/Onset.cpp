/*
 * Finds where a hit begins and how long it lasts, both by sample magnitudes measured against the
 * signal's own peak, so the overall level does not matter. Silence gives 0 for both.
 */
#include "Onset.h"

#include <algorithm>
#include <cmath>

namespace talmo::match
{

namespace
{
float gainOf(double db)
{
    return static_cast<float>(std::pow(10.0, db / 20.0));
}
} // namespace

float peakOf(const float* mono, size_t length)
{
    float peak = 0;
    for (size_t i = 0; i < length; ++i)
        peak = std::max(peak, std::fabs(mono[i]));
    return peak;
}

size_t lengthWithin(const float* mono, size_t length, double dropDb)
{
    // dropDb is negative: -20 puts the limit at a tenth of the peak. A positive value would lift
    // it above every sample and give 0.
    const float limit = peakOf(mono, length) * gainOf(dropDb);
    if (limit <= 0)
        return 0;
    for (size_t i = length; i > 0; --i)
        if (std::fabs(mono[i - 1]) >= limit)
            return i;
    return 0;
}

size_t Onset::of(const float* mono, size_t length, int sampleRate)
{
    const float peak = peakOf(mono, length);
    if (peak <= 0)
        return 0;
    const float rise = peak * gainOf(kRiseDb);
    // For a peak of 1.0, rise is 0.1 and quiet about 0.0032.
    const float quiet = peak * gainOf(kQuietDb);
    size_t first = 0;
    while (first < length && std::fabs(mono[first]) < rise)
        ++first;
    const size_t lookBack = static_cast<size_t>(kLookBackSeconds * sampleRate);
    const size_t earliest = first > lookBack ? first - lookBack : 0;
    size_t start = first;
    while (start > earliest && std::fabs(mono[start - 1]) >= quiet)
        --start;
    // Within an attack a sine crosses zero: step back over single quiet samples between loud ones.
    while (start > earliest + 1 && std::fabs(mono[start - 2]) >= quiet)
    {
        // The sample stepped over is quiet but the one before it is loud; two quiet samples in a
        // row end the walk.
        --start;
        while (start > earliest && std::fabs(mono[start - 1]) >= quiet)
            --start;
    }
    return start;
}

} // namespace talmo::match
