/*
 * Tests the whole engine with random sounds rather than one stage at a time. The first test
 * renders each sound with three ways of cutting it into blocks and demands finite, non-subnormal
 * and identical output. The second moves the controls of switched-off stages and compares the
 * result with a neutral chain. Both compare samples for exact equality, and both use fixed seeds
 * so that a failing set or round can be repeated.
 */
#include "EngineTestSupport.h"
#include "RandomParams.h"
#include "StageSettings.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using namespace talmo::test;

namespace
{
constexpr double kRates[] = { 44100, 48000, 96000, 192000 };
constexpr int kMaxBlock = 8192;

// Needs n of at least 2, since later offsets are drawn from 1 to n - 1. The hit at offset 0 makes
// the sound start at once; up to four more follow, sorted by offset.
std::vector<MidiHit> randomHits(std::mt19937& rng, int n)
{
    std::vector<MidiHit> hits { { 0, 36 } };
    std::uniform_int_distribution<int> count(0, 4), at(1, n - 1), note(24, 60);
    for (int i = count(rng); i > 0; --i)
        hits.push_back({ at(rng), note(rng) });
    std::sort(hits.begin(), hits.end(), [](const MidiHit& a, const MidiHit& b) { return a.offset < b.offset; });
    return hits;
}

/** Index of the first sample that is not finite or is subnormal, or -1. */
int firstBadSample(const std::vector<float>& x)
{
    // Zero is classed as FP_ZERO, not FP_SUBNORMAL, so digital silence passes.
    for (size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || std::fpclassify(x[i]) == FP_SUBNORMAL)
            return static_cast<int>(i);
    return -1;
}
} // namespace

TEST(ChainProperties, RandomSoundsAreFiniteNeverSubnormalAndIndependentOfBlockSizes)
{
    constexpr int kSets = 240;
    constexpr double kSeconds = 0.35;
    std::mt19937 rng(20240611);
    for (int set = 0; set < kSets; ++set)
    {
        // The rates take turns: set 5 runs at 48000 Hz, set 7 at 192000 Hz.
        const double rate = kRates[set % 4];
        const Params p = randomParams(rng);
        const int n = static_cast<int>(kSeconds * rate);
        const auto hits = randomHits(rng, n);

        std::uniform_int_distribution<int> size(1, kMaxBlock);
        std::vector<int> sizes(64);
        for (auto& s : sizes)
            s = size(rng);
        // The first cut is the reference. One-sample blocks come up in 15 of the 240 sets, and as
        // 16 is a multiple of 4, those sets run at 44100 Hz.
        const std::vector<std::vector<int>> cuts = { { 512 }, sizes, { set % 16 == 0 ? 1 : kMaxBlock } };

        std::vector<Capture> outs;
        for (const auto& cut : cuts)
        {
            // A new engine for each cut keeps the state of one render out of the next.
            auto engine = preparedEngine(rate);
            outs.push_back(render(engine, p, n, hits, cut));
        }
        const auto& base = outs.front();
        ASSERT_EQ(firstBadSample(base.left), -1) << "set " << set << " @ " << rate;
        ASSERT_EQ(firstBadSample(base.right), -1) << "set " << set << " @ " << rate;
        for (size_t k = 1; k < outs.size(); ++k)
        {
            ASSERT_EQ(outs[k].left, base.left) << "set " << set << " @ " << rate << ", cut " << k;
            ASSERT_EQ(outs[k].right, base.right) << "set " << set << " @ " << rate << ", cut " << k;
            ASSERT_EQ(outs[k].layer3, base.layer3) << "set " << set << " @ " << rate << ", cut " << k;
        }
    }
}

TEST(ChainProperties, EveryStageAtItsNeutralSettingIsAsIfAbsent)
{
    // Each stage switched off but with its other controls moved far from their defaults renders exactly what
    // the fully neutral chain renders, which is the delayed mix (the latency tests show that).
    std::mt19937 rng(7);
    for (int round = 0; round < 4; ++round)
    {
        auto voice = randomParams(rng);
        for (auto& l : voice.layers)
        {
            l.mute = l.solo = false;
            l.pan = 0;
            l.vol *= 0.3f; // the mix stays below the ceiling, where the limiter is neutral
        }
        const Params neutral = neutralChain(voice);
        constexpr int n = 24000;
        auto reference = preparedEngine();
        const auto expected = render(reference, neutral, n, { { 0, 36 }, { 9000, 40 } });
        for (const auto& c : kStageSettings)
        {
            // Stages without such a setting have nothing to compare and are skipped.
            if (c.offButMoved == nullptr)
                continue;
            Params p = neutral;
            c.offButMoved(p);
            auto engine = preparedEngine();
            // The hits must match those of the reference render, or the exact comparison would
            // fail for reasons unrelated to the stage.
            const auto out = render(engine, p, n, { { 0, 36 }, { 9000, 40 } });
            EXPECT_EQ(out.left, expected.left) << c.stage << ", round " << round;
            EXPECT_EQ(out.right, expected.right) << c.stage << ", round " << round;
        }
    }
}
