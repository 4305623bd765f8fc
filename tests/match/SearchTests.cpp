#include "AudioFile.h"
#include "FactoryPresets.h"
#include "KickMatch.h"
#include "SearchSpace.h"
#include "TestKicks.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace talmo::match;

namespace
{
constexpr int kRate = 44100;
constexpr double kSmallEffort = 0.15;
constexpr int kThreads = 2;
constexpr size_t kPreset = 30;
constexpr double kComparedSeconds = 0.3; // enough for the body's sweep and its settled pitch, and quick

/** The factory library without one preset, so that the search has to find that one's sound itself. */
std::vector<talmo::PresetData> factoryWithout(size_t index)
{
    auto presets = talmo::buildFactoryPresets();
    presets.erase(presets.begin() + static_cast<std::ptrdiff_t>(index));
    return presets;
}
} // namespace

TEST(KickMatch, FindsAFactorySoundGivenAsAFileWithTheLibraryLackingIt)
{
    const talmo::cli::test::ScratchFolder scratch;
    const auto path = scratch.path("preset.wav");
    const auto sound = paramsOf(talmo::buildFactoryPresets()[kPreset].values);
    ASSERT_TRUE(kicks::writeWav(path, kicks::renderKick(sound, kRate, 3.0), kRate));
    const auto audio = readAudioFile(path);

    MatchRequest request;
    request.reference = audio.samples;
    request.sampleRate = audio.sampleRate;
    request.threads = kThreads;
    request.effort = kSmallEffort;
    request.factory = factoryWithout(kPreset);
    request.spanSeconds = kComparedSeconds;
    const auto result = matchKick(request);

    EXPECT_EQ(result.finalRate, kRate);
    EXPECT_LE(result.distance, 1.0);
    EXPECT_LT(result.distance, result.factoryDistance);
    ASSERT_TRUE(result.referenceHz && result.matchHz);
    EXPECT_NEAR(1200.0 * std::log2(*result.matchHz / *result.referenceHz), 0.0, 10.0);
    for (const auto& row : talmo::allParams())
    {
        EXPECT_GE(valueOf(result.sound, row), row.minValue) << row.id;
        EXPECT_LE(valueOf(result.sound, row), row.maxValue) << row.id;
    }
}

TEST(KickMatch, StopsWhenCancelledWithTheBestSoFar)
{
    const auto reference = kicks::renderKick(paramsOf(talmo::buildFactoryPresets()[40].values), kRate, 1.0);
    MatchRequest request;
    request.reference = reference;
    request.sampleRate = kRate;
    request.threads = kThreads;
    request.spanSeconds = kComparedSeconds;
    const auto presets = talmo::buildFactoryPresets();
    request.factory.assign(presets.begin(), presets.begin() + 10);
    std::atomic<bool> cancel { false };
    constexpr int kStopAfter = 40;
    int calls = 0;
    const auto result = matchKick(
        request,
        [&](const MatchProgress& p) {
            ++calls;
            if (p.evaluations >= kStopAfter)
                cancel = true;
        },
        &cancel);
    EXPECT_TRUE(result.cancelled);
    EXPECT_GE(calls, kStopAfter);
    EXPECT_LT(result.evaluations, kStopAfter + 10);
    EXPECT_TRUE(std::isfinite(result.distance));
    EXPECT_LE(result.distance, result.factoryDistance + 1e-9);
}
