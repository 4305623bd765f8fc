#include "EngineTestSupport.h"
#include "RandomParams.h"
#include "StageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using namespace talmo::test;

namespace
{
constexpr double kRates[] = { 44100, 48000, 96000, 192000 };
constexpr int kMaxBlock = 8192;

/** Renders n samples cutting the blocks by a size sequence (repeated), with hits at absolute sample times. */
Capture renderCut(KickEngine& engine, const Params& p, int n, const std::vector<MidiHit>& hits,
                  const std::vector<int>& sizes)
{
    Capture c;
    for (auto* v : { &c.left, &c.right, &c.layer1, &c.layer2, &c.layer3 })
        v->assign(static_cast<size_t>(n), 0.0f);
    size_t next = 0, k = 0;
    std::vector<MidiHit> blockHits;
    blockHits.reserve(hits.size());
    for (int start = 0; start < n;)
    {
        const int len = std::min(sizes[k++ % sizes.size()], n - start);
        blockHits.clear();
        while (next < hits.size() && hits[next].offset < start + len)
        {
            blockHits.push_back({ hits[next].offset - start, hits[next].note });
            ++next;
        }
        const auto at = static_cast<size_t>(start);
        KickEngine::Taps taps { &c.layer1[at], &c.layer2[at], &c.layer3[at] };
        engine.process(&c.left[at], &c.right[at], len, p, blockHits.data(), static_cast<int>(blockHits.size()),
                       &taps);
        start += len;
    }
    return c;
}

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
        const double rate = kRates[set % 4];
        const Params p = randomParams(rng);
        const int n = static_cast<int>(kSeconds * rate);
        const auto hits = randomHits(rng, n);

        std::uniform_int_distribution<int> size(1, kMaxBlock);
        std::vector<int> sizes(64);
        for (auto& s : sizes)
            s = size(rng);
        const std::vector<std::vector<int>> cuts = { { 512 }, sizes, { set % 16 == 0 ? 1 : kMaxBlock } };

        std::vector<Capture> outs;
        for (const auto& cut : cuts)
        {
            auto engine = preparedEngine(rate);
            outs.push_back(renderCut(engine, p, n, hits, cut));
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
    struct Case
    {
        const char* stage;
        std::function<void(Params&)> offButMoved;
    };
    const Case cases[] = {
        { "overdrive", [](Params& p) { p.odMode = 3; p.odDrive = 1; p.odTone = 0; p.odMix = 0.0005f; } },
        { "dirt", [](Params& p) { p.bcRate = 47000; p.bcCrush = 0.001f; p.bcCutoff = 19800; p.bcReso = 0.2f; } },
        { "rumble", [](Params& p) { p.rbAmount = 0.0005f; p.rbDecay = 1; p.rbLowpass = 40; p.rbDuck = 0; } },
        { "widener", [](Params& p) { p.stWidth = 0.001f; } },
        { "delay", [](Params& p) { p.stWet = 0.0005f; p.stTime = 10; p.stFeedback = 0.92f; } },
        { "compressor", [](Params& p) { p.cpRatio = 1; p.cpThresh = -40; p.cpAttack = 0.1f; p.cpRelease = 10; } },
        { "limiter", [](Params& p) { p.lmRelease = 1; p.lmSoftclip = false; } },
    };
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
        for (const auto& c : cases)
        {
            Params p = neutral;
            c.offButMoved(p);
            auto engine = preparedEngine();
            const auto out = render(engine, p, n, { { 0, 36 }, { 9000, 40 } });
            EXPECT_EQ(out.left, expected.left) << c.stage << ", round " << round;
            EXPECT_EQ(out.right, expected.right) << c.stage << ", round " << round;
        }
    }
}
