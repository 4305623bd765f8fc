// The output gain of a loudness-matched audition: it glides to each new target without a click, lands on it,
// and leaves the output untouched at unity.
#include "AuditionGain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;

/** A constant signal of 1 through the gain for a number of samples: the gain, sample by sample. */
std::vector<float> gainCurve(talmo::AuditionGain& gain, int samples)
{
    std::vector<float> left(static_cast<size_t>(samples), 1.0f), right = left;
    float* channels[] = { left.data(), right.data() };
    gain.process(channels, 2, samples);
    EXPECT_EQ(left, right) << "both channels take the same gain";
    return left;
}

float largestStep(const std::vector<float>& curve, float from)
{
    float largest = 0, previous = from;
    for (const float g : curve)
    {
        largest = std::max(largest, std::abs(g - previous));
        previous = g;
    }
    return largest;
}
} // namespace

TEST(AuditionGain, GlidesToEachTargetWithoutAStepAndLandsOnIt)
{
    const struct
    {
        float fromDb, toDb;
    } cases[] = { { 0, -6 }, { -6, 0 }, { 0, 11.3f }, { 11.3f, -9 }, { -24, 24 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fromDb) + " to " + std::to_string(c.toDb) + " dB");
        talmo::AuditionGain gain;
        gain.setDb(c.fromDb);
        gain.prepare(kRate);
        const float from = gain.currentGain();
        gain.setDb(c.toDb);
        const auto curve = gainCurve(gain, static_cast<int>(kRate)); // a second
        const float to = std::pow(10.0f, c.toDb / 20.0f);
        // A glide of 20 ms moves at most 1/960 of the distance in one sample at 48 kHz.
        EXPECT_LT(largestStep(curve, from), std::abs(to - from) / 900.0f);
        EXPECT_GT(std::abs(curve[10] - from), 0.0f) << "it starts at once";
        EXPECT_EQ(curve.back(), to);
    }
}

TEST(AuditionGain, UnityLeavesTheOutputUntouched)
{
    talmo::AuditionGain gain;
    gain.prepare(kRate);
    std::vector<float> samples { 0.1f, -0.7f, 1.0e-30f, 0.333333f };
    const auto before = samples;
    float* channels[] = { samples.data() };
    gain.process(channels, 1, static_cast<int>(samples.size()));
    EXPECT_EQ(samples, before);

    gain.setDb(-3.0f);
    gainCurve(gain, static_cast<int>(kRate));
    gain.setDb(0.0f);
    gainCurve(gain, static_cast<int>(kRate));
    gain.process(channels, 1, static_cast<int>(samples.size()));
    EXPECT_EQ(samples, before) << "back at unity after a match, bit for bit";
}
