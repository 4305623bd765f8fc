/*
 * Checks the overdrive stage sample by sample against curves written again here in double
 * precision, and once through the whole engine. Overdrive::forBlock turns a parameter set and a
 * sample rate into the constants of one block. The const tick then shapes one sample, while the
 * tone and DC filter states stay with the caller. A test that wants independent samples therefore
 * passes new states, and one that studies settling passes the same pair throughout.
 */
#include "EngineTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::Params;
using talmo::dsp::OnePole;
using talmo::stages::Overdrive;
using namespace talmo::test;

namespace
{
constexpr float kRate = 48000.0f;

/** The character curves in double precision, written from their definitions. */
double character(int mode, double u)
{
    switch (mode)
    {
        case Overdrive::diode:
            return u >= 0 ? 1 - std::exp(-u) : -(1 - std::exp(u));
        case Overdrive::germanium:
            return u >= 0 ? std::tanh(u) : 0.75 * std::tanh(1.6 * u);
        case Overdrive::fuzz:
        {
            // The clamp takes hold once tanh(u) passes 1 / 1.4, at u of about 0.9.
            const double c = std::clamp(1.4 * std::tanh(u), -1.0, 1.0);
            // The |c| term makes the curve lopsided: a positive c comes out as 1.15c and a
            // negative one as 0.45c, so the limits are 1.15 and -0.45.
            return 0.8 * c + 0.35 * std::fabs(c);
        }
        default:
            // Subtracting tanh(0.25) brings the biased curve back through zero, so silence in
            // gives silence out.
            return std::tanh(u + 0.25) - std::tanh(0.25);
    }
}

Params overdriveParams(int mode, float drive, float mix, bool clip = false)
{
    auto p = Params::defaults();
    p.odMode = mode;
    p.odDrive = drive;
    p.odMix = mix;
    p.odClip = clip;
    return p;
}

/** The stage with its tone filter and DC blocker opened up, so the wet signal is the bare shaped sample. */
Overdrive bareShaper(int mode, float drive)
{
    auto o = Overdrive::forBlock(overdriveParams(mode, drive, 1.0f), kRate);
    o.toneCoef = 1.0f;
    o.dcCoef = 0.0f;
    return o;
}
} // namespace

TEST(Overdrive, EachCharacterFollowsItsNormalisedTransferCurve)
{
    const int modes[] = { Overdrive::tube, Overdrive::diode, Overdrive::germanium, Overdrive::fuzz };
    const float drives[] = { 0.0f, 0.4f, 1.0f };
    const float inputs[] = { -1.0f, -0.3f, -0.01f, 0.0f, 0.02f, 0.25f, 1.0f };
    constexpr double kTolerance = 2e-6;
    for (int mode : modes)
        for (float drive : drives)
        {
            // The gain grows with the square of the drive: 0.4 gives 0.16 * 30 + 1 = 5.8, or 15.4
            // for fuzz. At drive 0 it is 1.
            const double g = drive * drive * (mode == Overdrive::fuzz ? 90.0 : 30.0) + 1.0;
            // Dividing by the curve's value at g makes an input of 1 come out as 1. As g is at
            // least 1, the curves here give 0.6 or more and the 0.05 floor is not reached.
            const double norm = 1.0 / std::max(character(mode, g), 0.05);
            const auto o = bareShaper(mode, drive);
            for (float x : inputs)
            {
                OnePole tone, dc;
                const double expected = character(mode, g * x) * norm;
                EXPECT_NEAR(o.tick(x, tone, dc), expected, kTolerance)
                    << "mode " << mode << " drive " << drive << " input " << x;
            }
        }
}

TEST(Overdrive, NamedValuesOfTheCurves)
{
    OnePole tone, dc;
    EXPECT_FLOAT_EQ(bareShaper(Overdrive::tube, 0).tick(1.0f, tone, dc), 1.0f) << "normalised at full scale";
    // Drive 0 means a gain of 1, so this is the negative branch at u = -1 over the positive one at
    // u = 1, about -0.908. Only the positive side is normalised to full scale.
    EXPECT_NEAR(bareShaper(Overdrive::germanium, 0).tick(-1.0f, tone, dc),
                -0.75 * std::tanh(1.6) / std::tanh(1.0), 1e-6);
    // With G = 1, 1.4 * tanh(1) is about 1.07, already past the clamp, so the norm does not depend
    // on the drive.
    constexpr float kFuzzReference = 0.8f + 0.35f; // the clamp saturates once G >= 1
    for (float drive : { 0.0f, 0.3f, 1.0f })
        EXPECT_FLOAT_EQ(Overdrive::forBlock(overdriveParams(Overdrive::fuzz, drive, 1), kRate).norm,
                        1.0f / kFuzzReference);
}

TEST(Overdrive, NeutralMixIsBypassedAndTheClipAloneHardClipsTheDry)
{
    // Off: the output ignores mode, drive and tone and the filters never move.
    const Params variants[] = { overdriveParams(0, 0.0f, 0.0f), overdriveParams(3, 1.0f, 0.0f),
                                overdriveParams(1, 0.7f, 0.0005f) };
    // The first render is the reference for the other two. The third variant's mix of 0.0005 is
    // not zero, yet it must still count as off.
    std::vector<float> first;
    for (auto p : variants)
    {
        p.odTone = p.odDrive;
        auto engine = preparedEngine();
        const auto out = render(engine, p, 8192, { { 0, 36 } });
        EXPECT_EQ(engine.overdrive.odToneL.state, 0.0f);
        EXPECT_EQ(engine.overdrive.odDcR.state, 0.0f);
        if (first.empty())
            first = out.left;
        else
            EXPECT_EQ(out.left, first) << "mode " << p.odMode;
    }

    // Fuzz at full drive would change the samples visibly if any of the wet path leaked in at mix
    // 0.
    const auto clipOnly = Overdrive::forBlock(overdriveParams(Overdrive::fuzz, 1, 0, true), kRate);
    ASSERT_TRUE(clipOnly.on);
    OnePole tone, dc;
    for (float x : { 1.7f, -3.0f, 0.4f, -0.999f })
        EXPECT_EQ(clipOnly.tick(x, tone, dc), std::clamp(x, -1.0f, 1.0f)) << x;
}

TEST(Overdrive, OnlyFuzzBlocksAConstantInput)
{
    constexpr float kInput = 0.5f;
    const int n = static_cast<int>(kRate); // one second: 18 Hz blocker, many time constants
    constexpr float kSettled = 1e-4f;
    for (int mode : { Overdrive::tube, Overdrive::diode, Overdrive::germanium, Overdrive::fuzz })
    {
        const auto o = Overdrive::forBlock(overdriveParams(mode, 0.5f, 1.0f), kRate);
        OnePole tone, dc;
        float y = 0;
        for (int i = 0; i < n; ++i)
            y = o.tick(kInput, tone, dc);
        // Without a blocker the level stays: drive 0.5 gives a gain of 8.5, so the input of 0.5
        // reaches the curve as 4.25, close to saturation.
        if (mode == Overdrive::fuzz)
            EXPECT_LT(std::fabs(y), kSettled);
        else
            EXPECT_GT(std::fabs(y), 0.5f) << "mode " << mode;
    }
}

TEST(Overdrive, ToneCornerRunsFrom500HzTo18kHzWithinTheRateLimit)
{
    struct Case
    {
        float tone, rate, cornerHz;
    };
    constexpr double kTwoPi = 6.283185307179586;
    // The corner moves geometrically: halfway is sqrt(500 * 18000) = 3000 Hz. At 32 kHz the limit
    // of 0.49 times the rate, 15680 Hz, lies below 18 kHz and takes over; at 44.1 kHz it is 21609
    // Hz and does not.
    const Case cases[] = { { 0.0f, 48000, 500 }, { 0.5f, 48000, 3000 }, { 1.0f, 44100, 18000 },
                           { 1.0f, 32000, 0.49f * 32000 } };
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        p.odTone = c.tone;
        const double expected = 1.0 - std::exp(-kTwoPi * c.cornerHz / c.rate);
        EXPECT_NEAR(Overdrive::forBlock(p, c.rate).toneCoef, expected, 1e-5) << c.tone << " @ " << c.rate;
    }
}
