/*
 * Checks the parts that a kick match is built from, each on its own, with factory sounds rendered
 * at 48 kHz. A sound is rendered, altered in level, timing or one parameter, and measured against
 * the unaltered render. The remaining tests check that renders repeat exactly, that the start of a
 * hit is found behind hiss, and that sounds survive the way to search coordinates and back. Most
 * limits are tolerances, but repeated renders have to agree in every sample.
 */
#include "EngineRender.h"
#include "FactoryPresets.h"
#include "KickDistance.h"
#include "Onset.h"
#include "SearchSpace.h"
#include "TestKicks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::match;

namespace
{
constexpr int kRate = 48000;
constexpr double kSeconds = 0.8;

talmo::Params factorySound(size_t index)
{
    return paramsOf(talmo::buildFactoryPresets()[index].values);
}

// Decibels of amplitude: -12 dB gives a gain of about 0.251, +6 dB about 1.995.
std::vector<float> scaled(std::vector<float> x, double db)
{
    const auto gain = static_cast<float>(std::pow(10.0, db / 20.0));
    for (auto& v : x)
        v *= gain;
    return x;
}

std::vector<float> delayed(std::vector<float> x, double seconds)
{
    x.insert(x.begin(), static_cast<size_t>(seconds * kRate), 0.0f);
    return x;
}
} // namespace

TEST(KickDistance, IsZeroForTheSameSoundAndKeepsNoLevelOrLeadingSilence)
{
    const auto sound = factorySound(3);
    const auto reference = kicks::renderKick(sound, kRate, kSeconds);
    const KickDistance distance(reference, kRate);
    ASSERT_GT(distance.spanSeconds(), 0.1);

    struct Case
    {
        const char* what;
        std::vector<float> candidate;
        double atMost;
    };
    // Only identical samples have to give practically zero. Level and delay are compensated by
    // measurement, so those cases are allowed a small remainder of 0.05.
    const Case cases[] = {
        { "the same samples", reference, 1e-9 },
        { "12 dB quieter", scaled(reference, -12.0), 0.05 },
        { "6 dB louder", scaled(reference, 6.0), 0.05 },
        { "after 70 ms of silence", delayed(reference, 0.07), 0.05 },
    };
    for (const auto& c : cases)
        EXPECT_LE(distance.to(c.candidate), c.atMost) << c.what;
}

TEST(KickDistance, GrowsWithDetuningAndWithChangedDecay)
{
    const auto sound = factorySound(3);
    const KickDistance distance(kicks::renderKick(sound, kRate, kSeconds), kRate);
    // Renders the sound with one parameter multiplied by `factor` and returns its distance from
    // the unchanged render. The clamp keeps the value valid; near the end of a range the real
    // change is smaller than the factor says.
    const auto changed = [&](const char* id, float factor) {
        auto p = sound;
        const auto& row = *talmo::findParam(id);
        p.set(row, std::clamp(valueOf(p, row) * factor, row.minValue, row.maxValue));
        return distance.to(kicks::renderKick(p, kRate, kSeconds));
    };
    // An equal-tempered semitone is a factor of 2^(1/12), about 1.059, and a fifth 2^(7/12), about
    // 1.498. The fifth must measure as further away, so that a search is led towards the right
    // pitch.
    const double semitone = changed("l1_tune", static_cast<float>(std::exp2(1.0 / 12.0)));
    const double fifth = changed("l1_tune", static_cast<float>(std::exp2(7.0 / 12.0)));
    const double shorter = changed("l1_decay", 0.5f);
    EXPECT_GT(semitone, 0.3);
    EXPECT_GT(fifth, semitone);
    EXPECT_GT(shorter, 0.3);
}

TEST(KickDistance, ComparesTheGivenSpanOrUntilTheReferenceIsQuiet)
{
    const auto reference = kicks::renderKick(factorySound(3), kRate, 4.0);
    const double quiet = static_cast<double>(lengthWithin(reference.data(), reference.size(), -60.0)) / kRate;
    // Without a given span the comparison ends where the reference has fallen to -60 dB, and at 2
    // s at the latest. The tolerance of 11 ms leaves room for a span counted in coarser steps than
    // samples; a span given outright has to be kept exactly.
    EXPECT_NEAR(KickDistance(reference, kRate).spanSeconds(), std::min(2.0, quiet), 0.011);
    EXPECT_NEAR(KickDistance(reference, kRate, 0.25).spanSeconds(), 0.25, 1e-9);
}

TEST(EngineRender, GivesTheSameSamplesForTheSameSoundFromRenderToRender)
{
    // A sound with a loud noise layer: its seed must not move on with the engine's hits.
    auto sound = factorySound(3);
    sound.layers[2].vol = 1.0f;
    sound.layers[2].decay = 0.1f;
    EngineRender render;
    const auto first = render.render(sound, kRate, 4800);
    // A different sound in between would leave its traces in the engine if a render did not start
    // afresh. The last check compares with an engine that has played nothing before.
    render.render(factorySound(10), kRate, 4800);
    EXPECT_EQ(render.render(sound, kRate, 4800), first);
    EXPECT_EQ(EngineRender().render(sound, kRate, 4800), first);
}

TEST(Onset, FindsTheHitAfterLeadingSilenceAndNoise)
{
    auto kick = kicks::renderKick(factorySound(10), kRate, 0.5);
    const size_t lead = 4800;
    std::vector<float> x(lead, 0.0f);
    // The remainder runs from 0 to 199, so the hiss lies between -1e-4 and 0.99e-4; i = 1 gives
    // 119, thus 0.19e-4. The cast to int comes before the subtraction because size_t would wrap
    // below zero.
    for (size_t i = 0; i < lead; ++i)
        x[i] = 1e-4f * static_cast<float>(static_cast<int>((i * 7919) % 200) - 100) / 100.0f; // -80 dB of hiss
    x.insert(x.end(), kick.begin(), kick.end());
    const auto at = Onset::of(x.data(), x.size(), kRate);
    // 48 samples are 1 ms at this rate, allowed on either side of the true start.
    EXPECT_GE(at, lead - 48);
    EXPECT_LE(at, lead + 48);
}

TEST(SearchSpace, StaysInsideEveryRangeAndReadsItsOwnValuesBack)
{
    const SearchSpace space;
    const auto sound = factorySound(20);
    const auto x = space.coordinates(sound);
    // Applied to the defaults and not to `sound`, so that a value which the coordinates failed to
    // carry over would show. The tolerance is a thousandth of each parameter's range.
    const auto back = space.apply(talmo::Params::defaults(), x);
    for (size_t i = 0; i < space.size(); ++i)
    {
        const auto& row = *space.parameters()[i];
        EXPECT_NEAR(valueOf(back, row), valueOf(sound, row), 1e-3f * (row.maxValue - row.minValue)) << row.id;
    }
    // Coordinates run from 0 to 1; these two lie beyond either end, and `apply` has to bring the
    // values back into range.
    for (const double outside : { -0.5, 1.5 })
    {
        const auto p = space.apply(sound, std::vector<double>(space.size(), outside));
        for (const auto* row : space.parameters())
        {
            EXPECT_GE(valueOf(p, *row), row->minValue) << row->id;
            EXPECT_LE(valueOf(p, *row), row->maxValue) << row->id;
        }
    }
}
