/*
 * Runs the rumble stage by hand, sample by sample, on the state inside a prepared engine, and
 * checks its comb lengths, bypass, ducking, decay and band limits. Most tests build settings with
 * rumbleParams, pass a signal through rumbleOf and judge the wet part it returns. The stage's
 * state stays in the engine between calls, so consecutive rumbleOf calls on one engine continue
 * the same tail. Variants to be compared therefore each get their own preparedEngine.
 */
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::KickEngine;
using talmo::Params;
using talmo::stages::Rumble;
using namespace talmo::test;

namespace
{
constexpr float kRate = 48000.0f;

// Ducking is off unless asked for, so a test sees the plain tail whatever the level of its input.
Params rumbleParams(float amount, float decay = 0.5f, float duck = 0.0f, float lowpass = 180.0f)
{
    auto p = Params::defaults();
    p.rbAmount = amount;
    p.rbDecay = decay;
    p.rbDuck = duck;
    p.rbLowpass = lowpass;
    return p;
}

/** Runs the stage on a mono input (both channels) and returns the rumble alone: output minus input. */
std::vector<float> rumbleOf(KickEngine& e, const Params& p, const std::vector<float>& in)
{
    auto& s = e.rumble;
    // The settings are fixed once for the whole input; a test changes them by calling rumbleOf
    // again on the same engine.
    const auto stage = Rumble::forBlock(p, e.sampleRate, s);
    std::vector<float> wet(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        float l = in[i], r = in[i];
        stage.tick(l, r, s);
        // Equal inputs must stay equal, which is what lets the left channel alone stand for the
        // wet signal.
        EXPECT_EQ(l, r);
        // An untouched sample gives exactly 0 here, so the bypass and ducking tests can compare
        // without a tolerance.
        wet[i] = l - in[i];
    }
    return wet;
}

std::vector<float> concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST(Rumble, ReverbLengthsScaleWithTheRate)
{
    struct Case
    {
        double rate;
        std::array<int, 6> combs;
    };
    // The 96 kHz lengths are the 44.1 kHz ones times 96000 / 44100, truncated rather than rounded:
    // 1277 becomes 2779.86 and is expected as 2779.
    const Case cases[] = { { 44100, { 1116, 1188, 1277, 1356, 1422, 1491 } },
                           { 96000, { 2429, 2586, 2779, 2951, 3095, 3245 } } };
    for (const auto& c : cases)
    {
        auto e = preparedEngine(c.rate);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(e.rumble.combs[i].line.size(), c.combs[i]) << c.rate << " comb " << i;
    }
}

TEST(Rumble, ZeroAmountPassesExactlyAndFreezesTheTailUntilTurnedUp)
{
    const auto burst = sine(4800, 60, kRate, 0.8f);
    const std::vector<float> silence(9600, 0.0f);

    // Continuous: burst, then the tail rings out.
    auto straight = preparedEngine();
    rumbleOf(straight, rumbleParams(0.6f), burst);
    const auto tail = rumbleOf(straight, rumbleParams(0.6f), silence);

    // Interrupted: the same, with the rumble off (and other settings moved) in between.
    auto paused = preparedEngine();
    rumbleOf(paused, rumbleParams(0.6f), burst);
    // The burst is played again while the rumble is off: had any of it entered the combs, or had
    // the tail moved on, the resumed tail would differ from the uninterrupted one.
    const auto off = rumbleOf(paused, rumbleParams(0.0f, 1.0f, 0.0f, 900.0f), concat(burst, silence));
    for (float v : off)
        ASSERT_EQ(v, 0.0f) << "off, the output is the input";
    const auto resumed = rumbleOf(paused, rumbleParams(0.6f), silence);

    EXPECT_GT(peakOf(tail), 1e-3f);
    EXPECT_EQ(resumed, tail) << "the frozen tail resumes where it stopped";
}

TEST(Rumble, DuckingSilencesItWhileTheKickIsLoudAndReleasesAfter)
{
    const auto kick = sine(9600, 60, kRate, 0.9f); // 200 ms, always above 1 / 2.2 once the follower has attacked
    const std::vector<float> after(24000, 0.0f);
    const auto in = concat(kick, after);
    const auto onset = static_cast<size_t>(0.002f * kRate); // the 1 ms attack has caught the first peak

    auto ducked = preparedEngine();
    const auto full = rumbleOf(ducked, rumbleParams(0.8f, 0.9f, 1.0f), in);
    auto free = preparedEngine();
    const auto open = rumbleOf(free, rumbleParams(0.8f, 0.9f, 0.0f), in);

    EXPECT_EQ(peakOf(full, onset, kick.size()), 0.0f) << "fully ducked under the kick";
    EXPECT_GT(peakOf(open, onset, kick.size()), 1e-3f) << "no ducking at rb_duck 0";
    // The search starts 12000 samples (250 ms) after the kick ends, which gives the follower time
    // to let go.
    EXPECT_GT(peakOf(full, kick.size() + after.size() / 2), 1e-4f) << "the tail returns as the follower releases";
}

TEST(Rumble, DecaySetsTheTailLength)
{
    const auto burst = sine(4800, 60, kRate, 0.8f);
    const std::vector<float> silence(static_cast<size_t>(1.2f * kRate), 0.0f);
    auto tailAt = [&](float decay) {
        auto e = preparedEngine();
        const auto wet = rumbleOf(e, rumbleParams(0.8f, decay), concat(burst, silence));
        // The late window covers 4800 samples from one second after the burst and must end inside
        // the 1.2 s of silence, because rmsOf does not clamp its range.
        const size_t late = burst.size() + static_cast<size_t>(kRate);
        return std::make_pair(rmsOf(wet, burst.size(), burst.size() + 4800), rmsOf(wet, late, late + 4800));
    };
    // One second is about 30 passes through the longest comb: 0.7^30 is about 2e-5, far under -60
    // dB, while 0.985^30 is about 0.64, well over -20 dB.
    const auto [shortStart, shortLate] = tailAt(0.0f); // comb feedback 0.7
    const auto [longStart, longLate] = tailAt(1.0f);   // comb feedback 0.985
    constexpr double kMinus60dB = 1e-3, kMinus20dB = 0.1;
    EXPECT_LT(shortLate, kMinus60dB * shortStart) << "short tail: gone after a second";
    EXPECT_GT(longLate, kMinus20dB * longStart) << "long tail: still ringing after a second";
}

TEST(Rumble, BandLimitedBelowByTheHighPassAndAboveByTheLowPass)
{
    const size_t n = static_cast<size_t>(3 * kRate);
    const auto settled = n - static_cast<size_t>(0.2f * kRate);

    // A constant input: the reverb settles to a constant that only the 28 Hz high-pass removes.
    auto dcEngine = preparedEngine();
    const auto dc = rumbleOf(dcEngine, rumbleParams(1.0f, 0.0f), std::vector<float>(n, 0.3f));
    // Shows that the reverb did respond at first; without it a silent stage would pass the next
    // check.
    EXPECT_GT(peakOf(dc, 0, n / 4), 1e-3f);
    EXPECT_LT(peakOf(dc, settled), 1e-5f);

    // Far above the 180 Hz corner (four poles) almost nothing passes, compared with a tone inside the band.
    auto band = [&](double hz) {
        // Each tone gets a new engine, so no tail of one leaks into the other's level.
        auto e = preparedEngine();
        return peakOf(rumbleOf(e, rumbleParams(1.0f, 0.0f), sine(n, hz, kRate, 0.3f)), settled);
    };
    EXPECT_LT(band(6000), 1e-3f * band(90));
}
