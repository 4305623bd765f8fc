/*
 * Checks the limiter both alone and within a whole render: its delay, its ceiling, its soft clip,
 * the master gain's glide and the meters. Alone, it takes its lasting state from a prepared
 * engine's limiter member, derives a block's fixed values with Limiter::forBlock and then runs
 * tick once per sample, in place. Delay tests compare the output with the input shifted by
 * latencySamples, and the ceiling test allows no tolerance. The sliding window minimum is checked
 * by itself against a full scan.
 */
#include "EngineTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using talmo::stages::Limiter;
using talmo::stages::LimiterReadings;
using namespace talmo::test;

namespace
{
// At 192000 the lookahead is held at its upper limit of 256 samples, so this list covers both the
// scaled and the limited case.
constexpr double kRates[] = { 44100, 48000, 96000, 192000 };

Params limiterParams(float ceilingDb, float master = 0, bool softclip = false, float release = 60)
{
    auto p = Params::defaults();
    p.lmCeiling = ceilingDb;
    p.master = master;
    p.lmSoftclip = softclip;
    p.lmRelease = release;
    return p;
}

/** Runs the stage on a stereo buffer with the engine's state; returns the output. */
struct LimiterRun
{
    std::vector<float> left, right;
    LimiterReadings readings;
    // Kept after the run so that a test can read the ceiling and the master target that applied.
    Limiter stage;

    // The engine must be prepared. Its state is changed by the run and stays in the engine, and r
    // must be at least as long as l.
    LimiterRun(KickEngine& e, const Params& p, std::vector<float> l, std::vector<float> r)
        : left(std::move(l)), right(std::move(r))
    {
        auto& s = e.limiter;
        // Computed once, so the whole buffer is treated as a single block.
        stage = Limiter::forBlock(p, e.sampleRate, s);
        for (size_t i = 0; i < left.size(); ++i)
            stage.tick(left[i], right[i], s, readings);
    }
};
} // namespace

TEST(Limiter, ReportedLatencyIsTheTrueDelayOfAnImpulse)
{
    for (double rate : kRates)
    {
        auto e = preparedEngine(rate);
        const int latency = e.latencySamples();
        // The newest sample counts as part of the lookahead, so the delay is one less: 72 at 48
        // kHz gives 71.
        EXPECT_EQ(latency, e.limiter.lookaheadSamples - 1) << rate;
        std::vector<float> impulse(1024, 0.0f);
        constexpr float kHeight = 0.5f; // below the ceiling: passes unchanged
        impulse[0] = kHeight;
        const LimiterRun run(e, limiterParams(0), impulse, impulse);
        EXPECT_EQ(firstAbove(run.left, 0.0f), latency) << rate;
        EXPECT_EQ(run.left[static_cast<size_t>(latency)], kHeight) << rate;
        EXPECT_EQ(peakOf(run.left, static_cast<size_t>(latency) + 1), 0.0f) << rate;
    }
}

TEST(Limiter, WholeChainOutputIsTheMixDelayedByTheReportedLatency)
{
    for (double rate : kRates)
    {
        auto p = neutralChain(Params::defaults());
        p.layers[0].solo = true;
        auto e = preparedEngine(rate);
        const int n = static_cast<int>(0.05 * rate);
        const auto out = render(e, p, n, { { 0, 36 } });
        const auto latency = static_cast<size_t>(e.latencySamples());
        ASSERT_EQ(firstAbove(out.layer1, 0.0f), 0) << "the kick starts at its hit";
        for (size_t i = 0; i < latency; ++i)
            ASSERT_EQ(out.left[i], 0.0f) << rate;
        for (size_t i = 0; i + latency < out.left.size(); ++i)
        {
            const float expected = out.layer1[i] * 0.7f; // centre pan: unity to rounding
            // The tolerance scales with the value, so where the mix is 0 the output must be
            // exactly 0.
            ASSERT_NEAR(out.left[i + latency], expected, 1e-6f * std::fabs(expected)) << rate << " at " << i;
        }
    }
}

TEST(Limiter, NeverExceedsCeilingTimesMasterForInputsFarAbove)
{
    struct Case
    {
        float ceilingDb, master;
        bool softclip;
        float release;
    };
    const Case cases[] = { { 0, 0, false, 60 },   { -6, 0, false, 1 },  { -12, 6, true, 500 },
                           { -0.3f, -24, true, 5 }, { -3, 3, false, 20 } };
    unsigned seed = 100;
    for (double rate : kRates)
        for (const auto& c : cases)
        {
            auto e = preparedEngine(rate);
            const size_t n = 20000;
            auto l = noise(n, 100.0f, ++seed), r = noise(n, 30.0f, ++seed);
            // The spacing exceeds the longest lookahead of 256, so no two spikes share a window.
            for (size_t i = 0; i < n; i += 997)
                l[i] = 1000.0f; // isolated spikes far above everything around them
            const LimiterRun run(e, limiterParams(c.ceilingDb, c.master, c.softclip, c.release), l, r);
            // The master gain follows the ceiling, so it scales the bound: -12 dB and +6 dB give
            // about 0.251 * 1.995 = 0.501. One value serves for the whole run because the gain
            // does not glide here.
            const float bound = run.stage.ceiling * e.limiter.masterGain;
            ASSERT_EQ(e.limiter.masterGain, run.stage.masterTarget) << "no glide after prepare";
            EXPECT_LE(peakOf(run.left), bound) << c.ceilingDb << " dB @ " << rate;
            EXPECT_LE(peakOf(run.right), bound) << c.ceilingDb << " dB @ " << rate;
        }
}

TEST(Limiter, LookaheadCoversMostOfAnImpulseAndTheClampTheRest)
{
    auto e = preparedEngine(48000);
    const int lookahead = e.limiter.lookaheadSamples;
    const int latency = e.latencySamples();
    std::vector<float> in(512, 0.0f);
    constexpr float kImpulse = 2.0f;
    in[0] = kImpulse;
    auto& s = e.limiter;
    const auto stage = Limiter::forBlock(limiterParams(0), e.sampleRate, s);
    LimiterReadings readings;
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        float l = in[i], r = in[i];
        stage.tick(l, r, s, readings);
        out[i] = l;
        if (static_cast<int>(i) == latency)
        {
            // The gain has made `lookahead` attack steps with time constant 0.35 x lookahead towards 0.5.
            const double covered = 1.0 - std::exp(-1.0 / 0.35);
            // Share of the way from gain 1 to the needed 0.5. About 0.943 of it leaves a gain of
            // 0.529, and 2 * 0.529 = 1.057 is what the clamp then cuts to 1.
            EXPECT_NEAR((1.0 - e.limiter.limGain) / (1.0 - 1.0 / kImpulse), covered, 1e-3);
            EXPECT_NEAR(covered, 0.94, 0.005);
        }
    }
    EXPECT_EQ(out[static_cast<size_t>(latency)], 1.0f) << "clamped to the ceiling";
    EXPECT_LE(peakOf(out), 1.0f);
    EXPECT_EQ(lookahead, 72);
}

TEST(Limiter, SoftClipLeavesHalfTheCeilingAloneAndApproachesTheCeiling)
{
    auto e = preparedEngine();
    const auto stage = [&] {
        auto& s = e.limiter;
        // A ceiling other than 0 dB keeps c from being 1, so a missing scaling by the ceiling
        // would show.
        return Limiter::forBlock(limiterParams(-6, 0, true), e.sampleRate, s);
    }();
    const float c = stage.ceiling;
    EXPECT_EQ(stage.softclip(0.5f * c), 0.5f * c);
    // The knee itself, 0.55 of the ceiling, still passes unchanged, and negative input is treated
    // alike.
    EXPECT_EQ(stage.softclip(-0.55f * c), -0.55f * c);
    for (float over : { 1.2f, 2.0f, 4.0f })
    {
        const float y = stage.softclip(-over * c);
        EXPECT_LT(std::fabs(y), c) << over;
        EXPECT_LT(y, -0.55f * c) << over;
    }
    // Equality is allowed here because rounding may bring a huge input onto the ceiling itself.
    EXPECT_LE(std::fabs(stage.softclip(1e6f * c)), c);
    EXPECT_GT(std::fabs(stage.softclip(1000.0f * c)), 0.9999f * c);
    EXPECT_LT(stage.softclip(0.8f * c), stage.softclip(0.9f * c)) << "monotonic above the knee";
}

TEST(Limiter, MasterGlidesOverFiveHundredSamplesButStartsAtItsTargetAfterPrepare)
{
    auto e = preparedEngine();
    auto p = neutralChain(Params::defaults());
    p.master = -6;
    render(e, p, 16, {});
    EXPECT_EQ(e.limiter.masterGain, std::pow(10.0f, -6.0f / 20.0f)) << "first block after prepare: no ramp";
    const float from = e.limiter.masterGain, to = std::pow(10.0f, -24.0f / 20.0f);
    p.master = -24;
    constexpr int kTimeConstant = 500;
    render(e, p, kTimeConstant, {});
    // Each sample closes 0.002 of the remaining gap. From 0.501 towards 0.063, 500 samples leave
    // 0.998^500, about 0.368 of it, so the gain reads about 0.224.
    EXPECT_NEAR(e.limiter.masterGain, to + (from - to) * std::pow(1.0 - 0.002, kTimeConstant), 1e-5);
    EXPECT_NEAR((from - e.limiter.masterGain) / (from - to), 1.0 - std::exp(-1.0), 0.002);
}

TEST(Limiter, OutputMetersFollowTheOutput)
{
    struct Case
    {
        const char* what;
        float vol, drive;
        bool softclip;
    };
    const Case cases[] = { { "quiet", 0.2f, 0, false }, { "driven into the soft clip", 1.0f, 18, true },
                           { "driven hard", 1.0f, 18, false } };
    for (const auto& c : cases)
    {
        auto p = Params::defaults();
        p.layers[0].vol = c.vol;
        p.layers[1].vol = 0;
        p.layers[2].vol = 0;
        p.lmDrive = c.drive;
        p.lmSoftclip = c.softclip;
        // Switches off compression and makeup gain, so that they do not alter the level the case's
        // volume and drive send to the limiter.
        p.cpRatio = 1;
        p.cpMakeup = 0;
        auto e = preparedEngine();
        talmo::Meters m;
        e.meters = &m;
        const auto out = render(e, p, 12000, { { 0, 36 } }, 12000);
        EXPECT_EQ(m.outPeakL.load(), peakOf(out.left)) << c.what;
        EXPECT_EQ(m.outPeakR.load(), peakOf(out.right)) << c.what;
        float rms = 0;
        // One-pole average of the squares with a time constant of 0.3 s, in single precision like
        // the reading it is compared with: about 0.0000694 per sample at 48 kHz.
        const float coef = 1.0f - std::exp(-1.0f / (0.3f * e.sampleRate));
        for (float x : out.left)
            rms += (x * x - rms) * coef;
        EXPECT_FLOAT_EQ(m.outRmsL.load(), std::sqrt(rms)) << c.what;
        const float ceiling = std::pow(10.0f, p.lmCeiling / 20.0f);
        if (c.drive == 0)
        {
            EXPECT_LT(m.limiterLoad.load(), 1.0f) << c.what;
            EXPECT_EQ(m.limiterReductionDb.load(), 0.0f) << "no reduction below the ceiling";
        }
        else
        {
            EXPECT_GT(m.limiterLoad.load(), 1.0f) << c.what << ": measured before the soft clip";
            EXPECT_LE(m.outPeakL.load(), ceiling * e.limiter.masterGain);
        }
        if (c.softclip)
        {
            EXPECT_LT(m.limiterReductionDb.load(), 0.5f) << "the soft clip has pulled the peaks under the ceiling";
        }
        else if (c.drive > 0)
        {
            EXPECT_GT(m.limiterReductionDb.load(), 6.0f) << c.what;
        }
    }
}

TEST(Limiter, WindowMinimumQueueEqualsTheFullScanOfTheRing)
{
    // Random gains with runs of 1 (no limiting), repeated values and long descents, for every window length.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // 8 and 256 are the limits of the lookahead, 72 and 144 its values at 48 and 96 kHz.
    for (int window : { 8, 13, 72, 144, 256 })
    {
        std::array<float, 256> ring {};
        ring.fill(1.0f);
        talmo::stages::WindowMinimum queue;
        int index = 0;
        for (int i = 0; i < 20000; ++i)
        {
            const float u = unit(rng);
            // About half the values are 1 and a tenth exactly 0.5, which makes equal minima enter
            // and leave the window at different times.
            const float t = u < 0.5f ? 1.0f : (u < 0.6f ? 0.5f : unit(rng));
            ring[static_cast<size_t>(index)] = t;
            // Wraps at the window and not at the ring's 256 slots, so the first window slots hold
            // the latest values in some order.
            index = (index + 1) % window;
            const float scanned = *std::min_element(ring.begin(), ring.begin() + window);
            ASSERT_EQ(queue.push(t, window), std::min(1.0f, scanned)) << "window " << window << " at " << i;
        }
    }
}
