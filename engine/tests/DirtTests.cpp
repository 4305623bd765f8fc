/*
 * Tests the dirt stage's sample-and-hold, bit crusher, filter and soft clip, mostly one at a time.
 * Each case builds parameters, usually with dirtParams, and hands them with an input to DirtRun,
 * which processes the buffers in its constructor; the test then inspects the output or the state
 * left behind. A rate of 48000, crush 0, cutoff 20000 and resonance 0.1 serve as the settings that
 * leave a part out.
 */
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::Params;
using talmo::dsp::Svf;
using talmo::stages::Dirt;
using namespace talmo::test;

namespace
{
/** Runs the stage over a stereo buffer with fresh state; returns the left channel. */
struct DirtRun
{
    std::vector<float> left, right;
    talmo::stages::DirtState state;

    DirtRun(const Params& p, float rate, std::vector<float> l, std::vector<float> r)
        : left(std::move(l)), right(std::move(r))
    {
        // forBlock receives the state as well as the parameters, so it runs before the first tick.
        // The samples are then overwritten in place, and callers keep their own input for
        // comparison.
        const auto d = Dirt::forBlock(p, rate, state);
        for (size_t i = 0; i < left.size(); ++i)
            d.tick(left[i], right[i], state);
    }
};

Params dirtParams(float rate, float crush, float cutoff, float reso, bool softclip = false)
{
    auto p = Params::defaults();
    p.bcRate = rate;
    p.bcCrush = crush;
    p.bcCutoff = cutoff;
    p.bcReso = reso;
    p.bcSoftclip = softclip;
    return p;
}

// Rises from 1/n to 1 without repeating a value, so two equal neighbours in the output can only
// come from holding.
std::vector<float> ramp(size_t n)
{
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(i + 1) / static_cast<float>(n);
    return x;
}
} // namespace

TEST(Dirt, DefaultsPassExactlyAndLeaveTheStateAlone)
{
    const auto in = noise(4096, 1.5f, 1);
    const DirtRun run(Params::defaults(), 48000, in, in);
    EXPECT_EQ(run.left, in);
    // These are the values of a fresh state, so neither the hold nor the filter has run.
    EXPECT_EQ(run.state.holdPhase, 1.0f);
    EXPECT_EQ(run.state.dirtSvfL.ic1eq, 0.0f);
    EXPECT_EQ(run.state.holdL, 0.0f);
}

TEST(Dirt, SampleAndHoldRepeatsEachCaptureForTheRateRatio)
{
    struct Case
    {
        float bcRate, rate;
    };
    // 44100 / 7000 is 6.3, so its runs last 6 or 7 samples. The last case has a ratio below 1 and
    // must pass the input unchanged.
    const Case cases[] = { { 24000, 48000 }, { 16000, 48000 }, { 7000, 44100 }, { 1000, 96000 }, { 46000, 44100 } };
    constexpr size_t n = 20000;
    for (const auto& c : cases)
    {
        const auto in = ramp(n);
        const DirtRun run(dirtParams(c.bcRate, 0, 20000, 0.1f), c.rate, in, in);
        const double ratio = c.rate / c.bcRate;
        if (ratio <= 1.0 || c.bcRate >= 47000)
        {
            EXPECT_EQ(run.left, in) << "a step of 1 or more holds nothing";
            continue;
        }
        // Every output is a captured input; runs last floor or ceil of the ratio, averaging the ratio.
        EXPECT_EQ(run.left[0], in[0]) << "the first sample is captured at once";
        std::vector<size_t> runs;
        size_t start = 0;
        // Testing i == n first closes the last run and keeps the comparison from reading past the
        // end.
        for (size_t i = 1; i <= n; ++i)
            if (i == n || run.left[i] != run.left[i - 1])
            {
                ASSERT_EQ(run.left[start], in[start]) << "runs start at a capture";
                runs.push_back(i - start);
                start = i;
            }
        runs.pop_back();           // the last run is cut by the end of the buffer
        runs.erase(runs.begin()); // the first capture comes at once, so its run may be short
        size_t total = 0;
        for (size_t len : runs)
        {
            EXPECT_GE(static_cast<double>(len), std::floor(ratio));
            EXPECT_LE(static_cast<double>(len), std::ceil(ratio));
            total += len;
        }
        // Floor and ceil alone would allow runs that are all 6 long at a ratio of 6.3; the mean
        // catches such a drift.
        EXPECT_NEAR(static_cast<double>(total) / static_cast<double>(runs.size()), ratio, 0.01 * ratio);
    }
}

TEST(Dirt, CrushQuantisesToTwoToTheBitDepthStepsPerUnit)
{
    const float crushes[] = { 1.0f, 0.75f, 0.5f, 0.35f };
    const auto in = noise(8192, 1.2f, 2);
    constexpr double kHalfStep = 0.51; // half a step, plus the rounding of v x N in single precision
    for (float crush : crushes)
    {
        // Crush 1 gives 2^2 = 4 steps per unit, and crush 0.5 gives 2^12.5, about 5793.
        const double levels = std::exp2(23.0f - 21.0f * crush); // single precision, as the stage defines it
        const DirtRun run(dirtParams(48000, crush, 20000, 0.1f), 48000, in, in);
        for (size_t i = 0; i < in.size(); ++i)
        {
            const double steps = run.left[i] * levels;
            // The output is a float, so its rounding error grows with the number of steps; the
            // tolerance grows with it.
            ASSERT_NEAR(steps, std::round(steps), 1e-3 + std::fabs(steps) * 2e-7) << "crush " << crush;
            ASSERT_LE(std::fabs(run.left[i] - in[i]), kHalfStep / levels) << "crush " << crush;
        }
    }
    // Full crush: only multiples of a quarter.
    const DirtRun full(dirtParams(48000, 1, 20000, 0.1f), 48000, in, in);
    for (float v : full.left)
        ASSERT_EQ(v * 4.0f, std::round(v * 4.0f));
}

TEST(Dirt, FilterTurnsOnBelow19800HzOrAboveResonance02)
{
    struct Case
    {
        float cutoff, reso;
        bool on;
    };
    // Both limits are exclusive: exactly 19800 Hz with resonance 0.2 still leaves the filter off.
    // The fourth case turns it on by resonance alone.
    const Case cases[] = { { 20000, 0.1f, false }, { 19800, 0.2f, false }, { 19000, 0.1f, true },
                           { 20000, 0.25f, true }, { 500, 0.9f, true } };
    const auto in = noise(2048, 0.8f, 3);
    for (const auto& c : cases)
    {
        const DirtRun run(dirtParams(48000, 0, c.cutoff, c.reso), 48000, in, in);
        EXPECT_EQ(run.left != in, c.on) << c.cutoff << " Hz, resonance " << c.reso;
    }
    // A low corner removes the highs.
    const auto highs = sine(4800, 8000, 48000, 0.5f);
    // 8000 Hz lies four octaves above the 500 Hz corner, and less than 2 percent of the 0.5
    // amplitude may remain.
    const DirtRun dark(dirtParams(48000, 0, 500, 0), 48000, highs, highs);
    EXPECT_LT(peakOf(dark.left, 2400), 0.02f * 0.5f);
}

TEST(Dirt, SoftClipIsUnityAtFullScaleAndGentleAbove)
{
    // Dividing by tanh(1.4) maps an input of 1 to exactly 1. An input of 2 gives 0.9926 / 0.8854,
    // about 1.12, so the output can exceed 1.
    const double norm = std::tanh(1.4);
    struct Case
    {
        float in;
        double out;
    };
    const Case cases[] = { { 1.0f, 1.0 }, { -1.0f, -1.0 }, { 2.0f, std::tanh(2.8) / norm }, { 0.0f, 0.0 } };
    for (const auto& c : cases)
    {
        const DirtRun run(dirtParams(48000, 0, 20000, 0.1f, true), 48000, { c.in }, { c.in });
        EXPECT_NEAR(run.left[0], c.out, 1e-6) << c.in;
    }
    EXPECT_NEAR(std::tanh(2.8) / norm, 1.12, 0.005) << "the Part's worked value";
}
