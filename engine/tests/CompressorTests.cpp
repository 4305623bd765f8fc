/*
 * Checks the compressor's static curve, its timing and its meter. The first three tests build the
 * stage with forBlock from a few parameters; two of them drive it with constant levels through
 * hold, which hands the envelope from one call to the next so that attack, settling and release
 * can be chained. The last renders a hit through the full engine and reads the meter.
 */
#include "EngineTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::Params;
using talmo::stages::Compressor;
using namespace talmo::test;

namespace
{
constexpr float kRate = 48000.0f;

Params compParams(float thresh, float ratio, float attack = 8, float release = 120, float makeup = 0, float drive = 0)
{
    auto p = Params::defaults();
    p.cpThresh = thresh;
    p.cpRatio = ratio;
    p.cpAttack = attack;
    p.cpRelease = release;
    p.cpMakeup = makeup;
    p.lmDrive = drive;
    return p;
}

float fromDb(float db) { return std::pow(10.0f, db / 20.0f); }

/** Feeds a constant level for n samples; returns the envelope and the last gain applied. */
std::pair<float, float> hold(const Compressor& c, float& env, float level, int n)
{
    float gain = 1;
    talmo::stages::CompressorState state { env };
    for (int i = 0; i < n; ++i)
    {
        // At level 1 the pair is 1 and -0.5, whose sum is only 0.5. The reductions expected below
        // are those for the left channel's level, so the quieter, inverted right channel must not
        // lower the reading.
        float l = level, r = -0.5f * level;
        c.tick(l, r, state);
        // The gain has a meaning only for a non-zero level. After silence the tests look at the
        // envelope alone.
        gain = l / level;
    }
    env = state.compEnvDb;
    return { env, gain };
}
} // namespace

TEST(Compressor, StaticCurveHasASixDecibelKneeAroundTheThreshold)
{
    struct Case
    {
        float thresh, ratio, overshootDb, reductionDb;
    };
    // The slope 1 - 1/ratio is the share of the overshoot taken away: 2/3 at ratio 3.
    const float s3 = 1.0f - 1.0f / 3.0f;
    // Inside the knee the expected values follow slope * (over + 3)^2 / 12. At the threshold that
    // is 9/12 = 0.75 times the slope, and at 3 dB over it is 36/12 = 3, where the straight line
    // begins.
    const Case cases[] = {
        { -10, 3, 10, 10 * s3 },          // 6.67 dB
        { -10, 3, 0, 0.75f * s3 },        // at the threshold
        { -20, 3, -3, 0 },                // where the knee starts
        { -20, 3, 3, s3 * 36 / 12 },      // where it ends: continuous with the straight part
        { -20, 20, 20, 20 * (1 - 0.05f) },
        { -5, 1, 30, 0 },                 // ratio 1 is neutral
        { -30, 4, -20, 0 },
    };
    for (const auto& c : cases)
    {
        const auto comp = Compressor::forBlock(compParams(c.thresh, c.ratio), kRate);
        EXPECT_NEAR(comp.staticReduction(c.thresh + c.overshootDb), c.reductionDb, 1e-4)
            << "ratio " << c.ratio << ", " << c.overshootDb << " dB over";
    }
}

TEST(Compressor, SteadyLevelSettlesAtTheCurveAndSilenceReadsAsNoReduction)
{
    const auto comp = Compressor::forBlock(compParams(-10, 3, 1, 50, 4, 2), kRate);
    float env = 0;
    // One second is 1000 time constants of the 1 ms attack, so the envelope has settled.
    const auto [settled, gain] = hold(comp, env, fromDb(0), static_cast<int>(kRate));
    const float expectedDb = 10 * (1 - 1 / 3.0f);
    EXPECT_NEAR(settled, expectedDb, 1e-3);
    // The sum is -6.67 + 4 + 2 = -0.67 dB, a gain of about 0.926.
    EXPECT_NEAR(gain, fromDb(-expectedDb + 4 + 2), 1e-4) << "gain, makeup and drive";
    // One second is 20 time constants of the 50 ms release, which leaves about 1.4e-8 dB of the
    // 6.67.
    const auto [released, unity] = hold(comp, env, 0.0f, static_cast<int>(kRate));
    EXPECT_LT(released, 1e-6f);
    EXPECT_NEAR(std::pow(10.0f, -released / 20) * fromDb(6), fromDb(6), 1e-5) << "silence adds no reduction";
}

TEST(Compressor, AttackAndReleaseAreTimeConstantsWithFloors)
{
    struct Case
    {
        float attackMs, releaseMs, effectiveAttackMs, effectiveReleaseMs;
    };
    // The last case asks for times below the floors, so 0.05 ms and 5 ms are expected in their
    // place.
    const Case cases[] = { { 10, 100, 10, 100 }, { 0.5f, 20, 0.5f, 20 }, { 0.01f, 1, 0.05f, 5 } };
    constexpr float kTarget = 20 * (1 - 1 / 4.0f); // 20 dB over at ratio 4
    for (const auto& c : cases)
    {
        // After n samples an exponential with time constant tau samples has covered 1 - exp(-n / tau).
        const float attackTau = c.effectiveAttackMs * 0.001f * kRate, releaseTau = c.effectiveReleaseMs * 0.001f * kRate;
        // Whole samples are counted, so the expected value uses na / attackTau instead of a fixed
        // 63 percent. The 0.05 ms floor is 2.4 samples: na is 2 and the envelope covers about
        // 0.565 of the target.
        const int na = std::max(1, static_cast<int>(attackTau)), nr = static_cast<int>(releaseTau);
        const auto comp = Compressor::forBlock(compParams(-20, 4, c.attackMs, c.releaseMs), kRate);
        float env = 0;
        hold(comp, env, fromDb(0), na);
        EXPECT_NEAR(env / kTarget, 1.0f - std::exp(-na / attackTau), 1e-4) << "attack " << c.attackMs;
        hold(comp, env, fromDb(0), static_cast<int>(kRate)); // settle
        hold(comp, env, 0.0f, nr);
        EXPECT_NEAR(env / kTarget, std::exp(-nr / releaseTau), 1e-4) << "release " << c.releaseMs;
    }
}

TEST(Compressor, MeterShowsTheBlockPeakEvenAfterTheEnvelopeReleased)
{
    auto p = Params::defaults();
    p.cpThresh = -30;
    p.cpRatio = 8;
    p.cpRelease = 10;
    auto e = preparedEngine();
    talmo::Meters m;
    e.meters = &m;
    render(e, p, 48000, { { 0, 36 } }, 48000);
    EXPECT_GT(m.compReductionDb.load(), 10.0f);
    // By the end of the render the envelope is below 1 percent of the metered value, so the meter
    // cannot be showing the final envelope.
    EXPECT_LT(e.compressor.compEnvDb, 0.01f * m.compReductionDb.load());
}
