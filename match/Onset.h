#pragma once

#include <cstddef>

namespace talmo::match
{

/** Where a hit starts: the first sample within kRiseDb of the peak, moved back over the attack to just
    after the last sample more than kQuietDb below the peak (at most kLookBackSeconds back). A render
    whose hit is at sample 0 gives 0 or a sample or two. */
struct Onset
{
    static constexpr double kRiseDb = -20.0;
    static constexpr double kQuietDb = -50.0;
    static constexpr double kLookBackSeconds = 0.01;

    static size_t of(const float* mono, size_t length, int sampleRate);
};

/** Largest magnitude of the samples. */
float peakOf(const float* mono, size_t length);

/** Samples from the start until the signal stays more than dropDb below its peak (0 for silence). */
size_t lengthWithin(const float* mono, size_t length, double dropDb);

} // namespace talmo::match
