// The chain coming to rest after a kick on every factory preset, and the idle step against the sample loop.
#include "KickEngine.h"
#include "PresetParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using talmo::KickEngine;
using talmo::MidiHit;
using talmo::Params;
using talmo::test::paramsOf;

namespace
{
constexpr double kRate = 48000;
constexpr int kBlock = 64;
constexpr double kRestWithinSeconds = 20; // the longest factory tail (a reverb) to below the default path's floor
constexpr double kAfterRestSeconds = 0.5;
constexpr double kSecondKickSeconds = 1.0;

/** An engine on the default path, its output so far, and the block renderer. */
struct Render
{
    explicit Render(bool skipSilence)
    {
        engine.skipSilence = skipSilence;
        engine.prepare(kRate, kBlock);
    }

    /** One block, a note-on at its start or none. */
    void block(bool kick)
    {
        const MidiHit hit { 0, 36 };
        float l[kBlock], r[kBlock];
        engine.process(l, r, kBlock, params, kick ? &hit : nullptr, kick ? 1 : 0, nullptr);
        out.insert(out.end(), l, l + kBlock);
        out.insert(out.end(), r, r + kBlock);
    }

    KickEngine engine;
    Params params;
    std::vector<float> out;
};

int blocksOf(double seconds) { return static_cast<int>(seconds * kRate) / kBlock; }

/** The blocks of silence after a kick until the engine first rests, or -1 when it does not within the bound. */
int blocksToRest(Render& run)
{
    run.block(true);
    for (int b = 1; b <= blocksOf(kRestWithinSeconds); ++b)
    {
        run.block(false);
        if (run.engine.isResting())
            return b;
    }
    return -1;
}
} // namespace

TEST(Rest, EveryFactoryPresetComesToRestAfterAKick)
{
    // Free-running modulation, tails that never reach zero and stages that are always on kept every factory
    // preset out of the idle step; each now reaches it once its tail is below the floor.
    double slowest = 0, total = 0;
    const auto presets = talmo::buildFactoryPresets();
    ASSERT_FALSE(presets.empty());
    for (const auto& preset : presets)
    {
        Render run(true);
        run.params = paramsOf(preset);
        const double seconds = blocksToRest(run) * kBlock / kRate;
        EXPECT_GE(seconds, 0.0) << preset.displayName() << " is not at rest " << kRestWithinSeconds << " s after a kick";
        slowest = std::max(slowest, seconds);
        total += seconds;
    }
    std::printf("[ measured ] seconds after a kick to rest: mean %.2f, slowest %.2f\n",
                total / static_cast<double>(presets.size()), slowest);
}

TEST(Rest, AKickAfterRestIsTheSampleLoopsToTheLastBit)
{
    // A kick, silence until the idle step has run for a while, a second kick: every block, the kick after rest
    // and the states silence moved (LFO, hold phase, glides, envelopes) are as with every block rendered
    // through the chain.
    for (const auto& preset : talmo::buildFactoryPresets())
    {
        Render idle(true), loop(false);
        idle.params = loop.params = paramsOf(preset);
        const int toRest = blocksToRest(idle);
        ASSERT_GE(toRest, 0) << preset.displayName();
        loop.block(true);
        for (int b = 1; b <= toRest + blocksOf(kAfterRestSeconds); ++b)
        {
            loop.block(false);
            if (b > toRest)
                idle.block(false);
        }
        ASSERT_TRUE(idle.engine.isResting()) << preset.displayName();
        for (Render* run : { &idle, &loop })
        {
            run->block(true);
            for (int b = 1; b < blocksOf(kSecondKickSeconds); ++b)
                run->block(false);
        }
        EXPECT_TRUE(idle.out == loop.out) << preset.displayName();
    }
}
