/*
 * Checks the widener and the ping-pong delay on the states inside a prepared engine, mostly by
 * ticking the stages directly. The helpers widen and delay take the signal by value, process it in
 * place and return it, while filters, lines and phases stay in the engine, so a second call
 * continues where the first stopped. The glide test goes through render instead and reads the
 * delay's state between renders. The last test fills the delay lines by hand to compare draining
 * in one run with draining sample by sample.
 */
#include "EngineTestSupport.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using talmo::KickEngine;
using talmo::Params;
using talmo::stages::PingPongDelay;
using talmo::stages::Widener;
using namespace talmo::test;

namespace
{
constexpr float kRate = 48000.0f;

// Wet is 0 unless given, so the widener tests need to pass only a width.
Params stereoParams(float width, float time = 250, float feedback = 0.3f, float wet = 0)
{
    auto p = Params::defaults();
    p.stWidth = width;
    p.stTime = time;
    p.stFeedback = feedback;
    p.stWet = wet;
    return p;
}

// Both channels must have the same length: the loops below run over the left one and index the
// right with it.
struct Stereo
{
    std::vector<float> left, right;
};

// While the stage is off no tick runs, so the input comes back bit for bit and the widener's state
// does not move.
Stereo widen(KickEngine& e, const Params& p, Stereo in)
{
    auto& s = e.widener;
    const auto stage = Widener::forBlock(p, e.sampleRate, s);
    for (size_t i = 0; i < in.left.size(); ++i)
        if (stage.on)
            stage.tick(in.left[i], in.right[i], s);
    return in;
}

// Unlike the widener, the delay has work to do while off: each sample drains one step of its
// lines, so they empty in step with the signal.
Stereo delay(KickEngine& e, const Params& p, Stereo in)
{
    auto& s = e.delay;
    const auto stage = PingPongDelay::forBlock(p, e.sampleRate, s);
    for (size_t i = 0; i < in.left.size(); ++i)
        if (stage.on)
            stage.tick(in.left[i], in.right[i], s);
        else
            PingPongDelay::drain(s);
    return in;
}

/** Index of the first sample at or after from whose magnitude exceeds a threshold, or -1. */
int onsetFrom(const std::vector<float>& x, size_t from, float threshold = 1e-9f)
{
    for (size_t i = from; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(Widener, KeepsTheMonoSumForAnyWidth)
{
    const auto l = noise(9600, 0.7f, 11), r = noise(9600, 0.7f, 12);
    // The smallest width lies just above the 0.001 at which the stage is still off, and 1 is the
    // widest setting tried.
    for (float width : { 0.002f, 0.3f, 1.0f })
    {
        auto e = preparedEngine();
        const auto out = widen(e, stereoParams(width), { l, r });
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_NEAR(out.left[i] + out.right[i], l[i] + r[i], 1e-5f) << "width " << width << " at " << i;
        // A bypassed stage would keep the mono sum too, so the left channel must also have
        // changed.
        EXPECT_NE(out.left, l);
    }
}

TEST(Widener, OffAtOneThousandthAndTheLowsAreMonoJustAbove)
{
    const auto l = noise(4800, 0.7f, 13), r = noise(4800, 0.7f, 14);
    auto off = preparedEngine();
    const auto bypassed = widen(off, stereoParams(0.001f), { l, r });
    EXPECT_EQ(bypassed.left, l);
    EXPECT_EQ(bypassed.right, r);
    EXPECT_EQ(off.widener.lfoPhase, 0.0f) << "the LFO stands still while off";

    // A constant (far below 170 Hz) in the left channel only comes out as the same half on both sides.
    auto on = preparedEngine();
    // Half a second is several hundred time constants of a 170 Hz one-pole filter (about 0.94 ms),
    // so the last sample shows the settled value, 0.8 / 2 = 0.4.
    const size_t n = 24000;
    const auto out = widen(on, stereoParams(0.002f), { std::vector<float>(n, 0.8f), std::vector<float>(n, 0.0f) });
    EXPECT_NEAR(out.left.back(), 0.4f, 1e-4f);
    EXPECT_NEAR(out.right.back(), 0.4f, 1e-4f);
}

TEST(Widener, SideOfTheHighsGrowsWithWidthBeforeTheDelayedTermArrives)
{
    // A click in the left channel only: until the shortest modulated tap (5.2 ms) returns it, the output is
    // the 170 Hz split with the high side scaled by 1 + width.
    constexpr double kTwoPi = 6.283185307179586;
    // The coefficient of a one-pole low-pass at 170 Hz, about 0.022 at 48 kHz; the loop below runs
    // the same filter in double precision as the model.
    const double c170 = 1.0 - std::exp(-kTwoPi * 170.0 / kRate);
    // 5 ms is about 240 samples and ends before the 5.2 ms tap, so the model can leave the delayed
    // term out.
    const size_t n = static_cast<size_t>(0.005f * kRate);
    std::vector<float> click(n, 0.0f);
    click[0] = 1.0f;
    for (float width : { 0.5f, 1.0f })
    {
        auto e = preparedEngine();
        const auto out = widen(e, stereoParams(width), { click, std::vector<float>(n, 0.0f) });
        double low = 0;
        for (size_t i = 0; i < n; ++i)
        {
            low += (click[i] - low) * c170;
            const double high = click[i] - low;
            // For a left-only input mid and side are both half the signal, so the left gets 0.5 +
            // 0.5 (1 + width) of the highs. At width 1 the first sample has low 0.022 and high
            // 0.978, giving 1.478 on the left and -0.478 on the right, which still sum to 1.
            ASSERT_NEAR(out.left[i], 0.5 * low + (0.5 + 0.5 * (1.0 + width)) * high, 1e-6) << i;
            ASSERT_NEAR(out.right[i], 0.5 * low - 0.5 * width * high, 1e-6) << i;
        }
    }
}

TEST(Widener, AddsTwoModulatedDelayedCopiesInOppositePolarity)
{
    // A centred click has no side: the output difference is only the decorrelated term 0.6 w (a - b),
    // a at about 7 ms and b at about 10.8 ms while the LFO starts at phase 0.
    const size_t n = static_cast<size_t>(0.02f * kRate);
    std::vector<float> click(n, 0.0f);
    click[0] = 1.0f;
    constexpr float kWidth = 1.0f;
    auto e = preparedEngine();
    const auto out = widen(e, stereoParams(kWidth), { click, click });
    std::vector<float> diff(n);
    for (size_t i = 0; i < n; ++i)
        diff[i] = out.left[i] - out.right[i];
    const auto at = [](double seconds) { return static_cast<size_t>(seconds * kRate); };
    // Exact zero holds because equal inputs leave no side signal until the first delayed copy
    // arrives.
    EXPECT_EQ(peakOf(diff, 0, at(0.0065)), 0.0f);
    // Copy a enters the difference with a plus sign and b with a minus, so the maximum finds a and
    // the minimum finds b.
    const auto a = std::max_element(diff.begin(), diff.end()) - diff.begin();
    const auto b = std::min_element(diff.begin(), diff.end()) - diff.begin();
    // The expected positions are 336 and 518.4 samples; two samples of tolerance cover the
    // fractional read.
    EXPECT_NEAR(static_cast<double>(a), 0.007 * kRate, 2.0);
    EXPECT_NEAR(static_cast<double>(b), 0.0108 * kRate, 2.0);
    // The fractional reads spread each copy over neighbouring samples; their sums are opposite.
    auto lobe = [&](std::ptrdiff_t centre) {
        double s = 0;
        for (std::ptrdiff_t i = centre - 3; i <= centre + 3; ++i)
            s += diff[static_cast<size_t>(i)];
        return s;
    };
    EXPECT_GT(lobe(a), 1.0);
    EXPECT_NEAR(lobe(a) / lobe(b), -1.0, 0.05);
}

TEST(PingPongDelay, EchoesAlternateSidesAtTheDelayTime)
{
    constexpr float kTimeMs = 100;
    const int d = static_cast<int>(kTimeMs * 0.001f * kRate);
    const size_t n = static_cast<size_t>(5 * d);
    std::vector<float> click(n, 0.0f);
    click[0] = 1.0f;
    const std::vector<float> silent(n, 0.0f);

    auto e = preparedEngine();
    const auto out = delay(e, stereoParams(0, kTimeMs, 0.5f, 1.0f), { click, silent });
    std::vector<float> wetLeft = out.left;
    // Takes the dry click out, so that the onset search finds the first echo and not sample 0.
    wetLeft[0] -= 1.0f;
    EXPECT_EQ(onsetFrom(wetLeft, 0), d) << "first echo on the left after the delay time";
    EXPECT_EQ(onsetFrom(out.right, 0), 2 * d) << "second on the right";
    const auto window = static_cast<size_t>(d);
    // With d = 4800 the left echoes fall at d and 3d, and each window is one delay long, so it
    // holds a single echo.
    const float first = peakOf(wetLeft, window, 2 * window), third = peakOf(wetLeft, 3 * window, 4 * window);
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(third, 0.5f * first) << "each pass loses level through feedback and filters";

    auto dry = preparedEngine();
    const auto single = delay(dry, stereoParams(0, kTimeMs, 0.0f, 1.0f), { click, silent });
    EXPECT_EQ(peakOf(single.right), 0.0f) << "without feedback line B receives nothing";
}

TEST(PingPongDelay, TimeChangesGlideWithATwoThousandSampleTimeConstant)
{
    auto p = Params::defaults();
    p.stWet = 0.5f;
    p.stTime = 250;
    auto e = preparedEngine();
    render(e, p, 4096, { { 0, 36 } });
    const float from = 0.25f * kRate, to = 0.5f * kRate;
    // The first render after prepare must start at its target, 12000 samples, or the glide
    // measured below would begin from somewhere else.
    EXPECT_FLOAT_EQ(e.delay.delaySamples, from) << "no glide after prepare";
    p.stTime = 500;
    constexpr int kTimeConstant = 2000;
    render(e, p, kTimeConstant, {});
    // Each sample leaves 0.9995 of the remaining distance. After 2000 samples 0.3678 of the 12000
    // is left, so the delay stands near 19587 on its way to 24000.
    const double expected = to + (from - to) * std::pow(1.0 - 0.0005, kTimeConstant);
    EXPECT_NEAR(e.delay.delaySamples, expected, 0.01);
    EXPECT_NEAR((e.delay.delaySamples - from) / (to - from), 1.0 - std::exp(-1.0), 0.001);
}

TEST(PingPongDelay, SwitchedOffItDrainsSoNoOldEchoReturns)
{
    constexpr float kTimeMs = 50;
    const size_t d = static_cast<size_t>(kTimeMs * 0.001f * kRate);
    // The clicks' buffers are half a delay long, so no echo has come out yet when the delay is
    // switched off and all of it is still in the lines.
    std::vector<float> click(d / 2, 0.0f);
    click[0] = 1.0f;
    const std::vector<float> silence(3 * d, 0.0f);
    const auto on = stereoParams(0, kTimeMs, 0.9f, 1.0f);

    auto drained = preparedEngine();
    delay(drained, on, { click, click });
    // Three delay times of draining overwrite more than the delay reads back, so switching on
    // again finds only silence.
    delay(drained, stereoParams(0, kTimeMs, 0.9f, 0.0f), { silence, silence });
    const auto after = delay(drained, on, { silence, silence });

    // The control: the same clicks without the off period must still echo, or the silence above
    // would prove nothing.
    auto ringing = preparedEngine();
    delay(ringing, on, { click, click });
    const auto kept = delay(ringing, on, { silence, silence });

    EXPECT_GT(peakOf(kept.left), 0.1f);
    EXPECT_LT(peakOf(after.left), 1e-6f);
    EXPECT_LT(peakOf(after.right), 1e-6f);
}

TEST(PingPongDelay, DrainingARunLeavesTheLinesAsDrainingItsSamplesOneByOne)
{
    struct Case
    {
        int fromEnd; // slots between the write position and the end of the line
        int run;
    };
    // The cases cover a single sample, a run within the line, one that wraps (10 slots to the end,
    // then 246 from the start), one starting at slot 0, and a very long one.
    const Case cases[] = { { 1000, 1 }, { 1000, 256 }, { 10, 256 }, { 0, 256 }, { 100, 52900 } };
    for (const auto& c : cases)
    {
        auto single = preparedEngine();
        auto& s = single.delay;
        const int len = s.delayLineA.size();
        for (int i = 0; i < len; ++i)
        {
            // No slot starts at zero, so every zero found later was written by the drain; the
            // opposite sign in line B would reveal mixed-up lines.
            s.delayLineA.buffer[static_cast<size_t>(i)] = static_cast<float>(i + 1);
            s.delayLineB.buffer[static_cast<size_t>(i)] = -static_cast<float>(i + 1);
        }
        s.delayLineA.writeIndex = s.delayLineB.writeIndex = std::max(len - c.fromEnd, 0) % len;
        s.delayDrained = 0; // just switched off
        // The copy must be taken before the loop, because s refers into single and the loop
        // changes it.
        auto inRuns = single;
        for (int i = 0; i < c.run; ++i)
            PingPongDelay::drain(s);
        PingPongDelay::drain(inRuns.delay, c.run);
        EXPECT_EQ(inRuns.delay.delayLineA.buffer, s.delayLineA.buffer) << c.fromEnd << " " << c.run;
        EXPECT_EQ(inRuns.delay.delayLineB.buffer, s.delayLineB.buffer) << c.fromEnd << " " << c.run;
        EXPECT_EQ(inRuns.delay.delayLineA.writeIndex, s.delayLineA.writeIndex) << c.fromEnd << " " << c.run;
        EXPECT_EQ(inRuns.delay.delayLineB.writeIndex, s.delayLineB.writeIndex) << c.fromEnd << " " << c.run;
        EXPECT_EQ(inRuns.delay.delayDrained, s.delayDrained) << c.fromEnd << " " << c.run;
        // Every slot the run passed holds silence; every other one its old sample.
        const auto& drained = inRuns.delay.delayLineA.buffer;
        // A run longer than the line passes slots again, so the count of zeros cannot exceed the
        // line's length.
        EXPECT_EQ(std::count(drained.begin(), drained.end(), 0.0f), std::min(c.run, len))
            << c.fromEnd << " " << c.run;
    }
}
