/*
 * Tracks the last loud sample of a render fed in blocks and derives from it where the render may
 * end.
 */
#include "TailRule.h"

#include <algorithm>
#include <cmath>

namespace talmo::cli
{

TailRule::TailRule(int sampleRate, int64_t lastHitSample)
    : threshold(std::pow(10.0f, kSilenceDbfs / 20.0f)),
      lastHit(lastHitSample),
      quietSamples(static_cast<int64_t>(std::llround(kQuietSeconds * sampleRate))),
      maxLength(lastHitSample + static_cast<int64_t>(std::llround(kMaxTailSeconds * sampleRate)))
{
}

void TailRule::feed(const float* left, const float* right, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (std::fabs(left[i]) >= threshold || std::fabs(right[i]) >= threshold)
            lastLoud = fed + i;
    fed += numSamples;
}

int64_t TailRule::length() const
{
    // With silence from a hit at 0, this is 0, so 48 kHz gives 2400 samples.
    const int64_t quietFrom = std::max(lastLoud + 1, lastHit);
    return std::min(quietFrom + quietSamples, maxLength);
}

} // namespace talmo::cli
